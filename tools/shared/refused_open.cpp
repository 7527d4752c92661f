/*
 * Asks the system why an open failed only when the code is the sharing violation and a path was
 * given; otherwise it yields nothing.
 */
#include "tools/shared/refused_open.h"

#include "platform/os_error.h"

namespace tools {

std::optional<platform::AccessRefusal> refused_open(const platform::Directory& base,
                                                    std::string_view path, platform::Access access,
                                                    std::uint16_t code) {
  if (code != platform::kSharingViolation || path.empty()) return std::nullopt;
  return platform::access_refusal(base, path, access);
}

}  // namespace tools
