#include "platform/file_entry.h"

#include <windows.h>

#include <string>

#include "platform/os_error.h"
#include "platform/windows/directory_path.h"

namespace platform {

EntryResult entry_kind(const Directory& base, std::string_view path) {
  const std::string name = path_in(base, path);
  const DWORD attributes = ::GetFileAttributesA(name.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    const DWORD code = ::GetLastError();
    if (code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND) return EntryResult{};
    return EntryResult{EntryKind::other, static_cast<std::uint16_t>(code)};
  }
  if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) return EntryResult{EntryKind::link, 0};
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return EntryResult{EntryKind::directory, 0};
  return EntryResult{EntryKind::regular_file, 0};
}

// A file that somebody has open cannot be removed here: the removal itself
// tells whether the file is held.
std::uint16_t remove_unheld_file(const Directory& base, std::string_view path) {
  const std::string name = path_in(base, path);
  if (::DeleteFileA(name.c_str())) return 0;
  const DWORD code = ::GetLastError();
  return static_cast<std::uint16_t>(code == ERROR_ACCESS_DENIED ? kSharingViolation : code);
}

// A directory here has no attribute that refuses renames while it takes
// new files: a read-only directory refuses both, as the create then says.
DirectoryLimit directory_limit(const Directory&, const std::string&) { return DirectoryLimit::none; }

std::uint32_t permissions_to_replace(const Directory&, std::string_view) {
  return kNewFilePermissions;
}

OpenResult create_scratch_file() {
  char directory[MAX_PATH + 1] = {};
  char name[MAX_PATH + 1] = {};
  if (::GetTempPathA(sizeof directory, directory) == 0 ||
      ::GetTempFileNameA(directory, "qm", 0, name) == 0) {
    return OpenResult{File(), static_cast<std::uint16_t>(::GetLastError())};
  }
  HANDLE handle = ::CreateFileA(name, GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    return OpenResult{File(), static_cast<std::uint16_t>(::GetLastError())};
  }
  return OpenResult{File(handle), 0};
}

}  // namespace platform
