#include "tools/shared/refused_open.h"

#include "platform/os_error.h"

namespace tools {

std::optional<platform::AccessRefusal> refused_open(std::string_view path, platform::Access access,
                                                    std::uint16_t code) {
  if (code != platform::kSharingViolation || path.empty()) return std::nullopt;
  return platform::access_refusal(path, access);
}

}  // namespace tools
