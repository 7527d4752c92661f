#include "tools/inventory/report_failure.h"

#include "platform/file_access.h"
#include "platform/name_resolution.h"

namespace tools {

std::optional<std::string> report_failure(const platform::Directory& installation,
                                          const char* table) {
  const std::optional<platform::AccessRefusal> refusal =
      platform::access_refusal(installation, table, platform::Access::read_write);
  if (!refusal) return std::nullopt;
  return platform::resolve_file_name(installation, table) +
         " cannot be opened for writing: " + refusal->reason;
}

}  // namespace tools
