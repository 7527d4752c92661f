// The Windows file system lists a directory through FindFirstFile and
// FindNextFile, which tell each entry's attributes.
#include "platform/directory_listing.h"

#include <windows.h>

#include <cstring>

namespace platform {

DirectoryListing list_directory(const std::string& directory) {
  DirectoryListing listing;
  const std::string pattern = (directory.empty() ? std::string(".") : directory) + "\\*";
  WIN32_FIND_DATAA found{};
  HANDLE search = ::FindFirstFileA(pattern.c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) {
    listing.error = static_cast<int>(::GetLastError());
    return listing;
  }
  do {
    if (std::strcmp(found.cFileName, ".") == 0 || std::strcmp(found.cFileName, "..") == 0) continue;
    const bool is_directory = (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    const bool is_link = (found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
    listing.entries.push_back({found.cFileName, is_link        ? ListedKind::link
                                                : is_directory ? ListedKind::directory
                                                               : ListedKind::other});
  } while (::FindNextFileA(search, &found) != 0);
  const DWORD end = ::GetLastError();
  ::FindClose(search);
  listing.complete = end == ERROR_NO_MORE_FILES;
  if (!listing.complete) listing.error = static_cast<int>(end);
  return listing;
}

}  // namespace platform
