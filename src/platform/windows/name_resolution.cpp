// The Windows file system matches names without regard to case itself:
// every name reaches it as written.
#include "platform/name_resolution.h"

namespace platform {

std::string resolve_file_name(const Directory&, std::string_view path) { return std::string(path); }

ResolvedEntry resolve_file_entry(const Directory&, std::string_view path) {
  return {std::string(path), ListedKind::unknown};
}

}  // namespace platform
