#include "platform/file_publication.h"

#include <windows.h>

#include <string>

#include "platform/os_error.h"
#include "platform/windows/directory_path.h"

namespace platform {

// The system renames no file that is open without sharing, so the new file
// is closed first. Moving onto a name that is there fails unless replacing
// is asked for; replacing fails while another process has the old file
// open without sharing its deletion, as the program's own opens do. The
// system then says access denied, which it also says of a read-only file:
// as for an open, the caller hears the sharing violation.
std::uint16_t publish_file(const Directory& base, File& file, std::string_view side,
                           std::string_view target, Publication how, unsigned* unkept) {
  if (unkept != nullptr) *unkept = 0;
  if (const std::uint16_t closed = file.close()) return closed;
  const std::string source = path_in(base, side);
  const std::string destination = path_in(base, target);
  const DWORD flags = how == Publication::replacement ? MOVEFILE_REPLACE_EXISTING : 0;
  if (::MoveFileExA(source.c_str(), destination.c_str(), flags)) return 0;
  const DWORD code = ::GetLastError();
  if (code == ERROR_ALREADY_EXISTS) return kFileExists;
  const bool refused = code == ERROR_ACCESS_DENIED || code == ERROR_WRITE_PROTECT;
  if (refused && how == Publication::replacement) return kSharingViolation;
  if (refused) return kAccessDenied;
  return static_cast<std::uint16_t>(code);
}

}  // namespace platform
