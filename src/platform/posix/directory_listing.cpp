#include "platform/directory_listing.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "platform/posix/system_calls.h"

namespace platform {
namespace {

ListedKind kind_of_mode(mode_t mode) {
  if (S_ISDIR(mode)) return ListedKind::directory;
  if (S_ISLNK(mode)) return ListedKind::link;
  return ListedKind::other;
}

// What the directory tells of the entry; asked of the entry itself only
// when the file system does not keep it in the directory.
ListedKind kind_of(const dirent& entry, const std::string& directory) {
  switch (entry.d_type) {
    case DT_DIR:
      return ListedKind::directory;
    case DT_LNK:
      return ListedKind::link;
    case DT_UNKNOWN: {
      struct stat info {};
      const std::string path = (directory.empty() ? "." : directory) + '/' + entry.d_name;
      return os::lstat(path.c_str(), &info) == 0 ? kind_of_mode(info.st_mode) : ListedKind::unknown;
    }
    default:
      return ListedKind::other;
  }
}

bool is_dot_or_dot_dot(const char* name) {
  return std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0;
}

}  // namespace

DirectoryListing list_directory(const std::string& directory) {
  DirectoryListing listing;
  DIR* stream = os::opendir(directory.empty() ? "." : directory.c_str());
  if (stream == nullptr) {
    listing.error = errno;
    return listing;
  }
  for (;;) {
    const dirent* entry = os::readdir(stream);
    if (entry == nullptr) {
      listing.error = errno;
      break;
    }
    if (is_dot_or_dot_dot(entry->d_name)) continue;
    listing.entries.push_back({entry->d_name, kind_of(*entry, directory)});
  }
  os::closedir(stream);
  listing.complete = listing.error == 0;
  return listing;
}

ListedKind followed_kind(const std::string& directory, const ListedEntry& entry) {
  if (entry.kind == ListedKind::directory || entry.kind == ListedKind::other) return entry.kind;
  struct stat info {};
  const std::string path = (directory.empty() ? "." : directory) + '/' + entry.name;
  return os::stat(path.c_str(), &info) == 0 ? kind_of_mode(info.st_mode) : ListedKind::unknown;
}

}  // namespace platform
