#include "platform/file_access.h"

#include <windows.h>

#include "platform/name_resolution.h"
#include "platform/os_error.h"
#include "platform/windows/directory_path.h"

namespace platform {

// A file's rights are access lists, which only an open weighs; what shows
// without opening is the read-only attribute.
std::optional<AccessRefusal> access_refusal(const Directory& base, std::string_view path,
                                            Access access) {
  if (access == Access::read_only) return std::nullopt;
  const std::string resolved = path_in(base, resolve_file_name(base, path));
  const DWORD attributes = ::GetFileAttributesA(resolved.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_READONLY) == 0) {
    return std::nullopt;
  }
  return AccessRefusal{kAccessDenied, "the file is read-only"};
}

}  // namespace platform
