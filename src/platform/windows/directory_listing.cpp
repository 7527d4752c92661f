// The Windows file system lists a directory through FindFirstFile and
// FindNextFile, which tell each entry's attributes.
#include "platform/directory_listing.h"

#include <windows.h>

#include <cstring>

#include "platform/directory.h"
#include "platform/windows/directory_path.h"

namespace platform {
namespace {

// The directory `path` leads to from `base`, with a separator at its end.
std::string directory_in(const Directory& base, const std::string& path) {
  std::string where = path_in(base, path);
  // Nothing in front and no name means the working directory; a bare separator would lead to the
  // root of the drive instead.
  if (where.empty()) return ".\\";
  // A drive alone stays as it is: "C:*" lists the drive's current directory, "C:\*" its root.
  if (where.back() != '\\' && where.back() != '/' && where.back() != ':') where += '\\';
  return where;
}

}  // namespace

// Entries come in the system's order. A search that breaks off midway keeps the entries found so
// far, with complete false and the code in error.
DirectoryListing list_directory(const Directory& base, const std::string& path) {
  DirectoryListing listing;
  const std::string pattern = directory_in(base, path) + "*";
  WIN32_FIND_DATAA found{};
  HANDLE search = ::FindFirstFileA(pattern.c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) {
    listing.error = static_cast<int>(::GetLastError());
    return listing;
  }
  do {
    // In this loop "continue" goes on to the FindNextFileA condition, so skipping an entry still
    // moves the search forward.
    if (std::strcmp(found.cFileName, ".") == 0 || std::strcmp(found.cFileName, "..") == 0) continue;
    const bool is_directory = (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    const bool is_link = (found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
    // The link test comes first because a junction or a directory link carries the directory
    // attribute too.
    listing.entries.push_back({found.cFileName, is_link        ? ListedKind::link
                                                : is_directory ? ListedKind::directory
                                                               : ListedKind::other});
  } while (::FindNextFileA(search, &found) != 0);
  // Read before FindClose, which may set an error code of its own. Running out of entries also
  // arrives as a failed call, told apart by its code.
  const DWORD end = ::GetLastError();
  ::FindClose(search);
  listing.complete = end == ERROR_NO_MORE_FILES;
  if (!listing.complete) listing.error = static_cast<int>(end);
  return listing;
}

// The attributes of a link are its own; opening it with no access asked
// reaches what it leads to.
ListedKind followed_kind(const Directory& base, const std::string& directory,
                         const ListedEntry& entry) {
  // Only link and unknown entries are worth an open; the listing has settled the others.
  if (entry.kind == ListedKind::directory || entry.kind == ListedKind::other) return entry.kind;
  const std::string path = directory_in(base, directory) + entry.name;
  constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
  // Backup semantics let the open succeed on a directory, and without the reparse point flag it
  // follows the link.
  HANDLE handle = ::CreateFileA(path.c_str(), 0, kShareAll, nullptr, OPEN_EXISTING,
                                FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  // A link whose target is gone ends here.
  if (handle == INVALID_HANDLE_VALUE) return ListedKind::unknown;
  BY_HANDLE_FILE_INFORMATION information{};
  const bool known = ::GetFileInformationByHandle(handle, &information) != 0;
  ::CloseHandle(handle);
  if (!known) return ListedKind::unknown;
  return (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? ListedKind::directory
                                                                         : ListedKind::other;
}

}  // namespace platform
