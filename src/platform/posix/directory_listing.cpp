#include "platform/directory_listing.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstddef>
#include <cstring>
#include <memory>

#include "platform/directory.h"
#include "platform/posix/system_calls.h"

namespace platform {
namespace {

// Entries are read this many bytes at a time: a directory of a few
// hundred entries in one call.
constexpr std::size_t kReadSize = 32 * 1024;

ListedKind kind_of_mode(mode_t mode) {
  if (S_ISDIR(mode)) return ListedKind::directory;
  if (S_ISLNK(mode)) return ListedKind::link;
  return ListedKind::other;
}

// What the directory tells of the entry; asked of the entry itself only
// when the file system does not keep it in the directory.
ListedKind kind_of(unsigned char type, int directory, const char* name) {
  switch (type) {
    case DT_DIR:
      return ListedKind::directory;
    case DT_LNK:
      return ListedKind::link;
    case DT_UNKNOWN: {
      struct stat info {};
      return os::fstatat(directory, name, &info, AT_SYMLINK_NOFOLLOW) == 0
                 ? kind_of_mode(info.st_mode)
                 : ListedKind::unknown;
    }
    default:
      return ListedKind::other;
  }
}

bool is_dot_or_dot_dot(const char* name) {
  return std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0;
}

// Reads the entries of the open directory from where its descriptor
// stands to the end. The block is left as allocated: only the bytes each
// call reports are read from it.
void read_entries(int directory, DirectoryListing& listing) {
  const auto block = std::make_unique_for_overwrite<char[]>(kReadSize);
  for (;;) {
    const ssize_t got = os::getdents(directory, block.get(), kReadSize);
    if (got < 0) {
      listing.error = errno;
      return;
    }
    if (got == 0) break;
    for (std::size_t at = 0; at < static_cast<std::size_t>(got);) {
      const auto* entry = reinterpret_cast<const dirent64*>(block.get() + at);
      at += entry->d_reclen;
      if (is_dot_or_dot_dot(entry->d_name)) continue;
      listing.entries.push_back({entry->d_name, kind_of(entry->d_type, directory, entry->d_name)});
    }
  }
  listing.complete = true;
}

// The handle's own descriptor, wound back when it was read before.
DirectoryListing list_own_descriptor(const Directory& directory) {
  DirectoryListing listing;
  if (directory.listed() && os::lseek(directory.descriptor(), 0, SEEK_SET) != 0) {
    listing.error = errno;
    return listing;
  }
  directory.mark_listed();
  read_entries(directory.descriptor(), listing);
  return listing;
}

}  // namespace

DirectoryListing list_directory(const Directory& base, const std::string& path) {
  if (path.empty() && !base.is_working_directory()) return list_own_descriptor(base);
  DirectoryListing listing;
  const char* name = path.empty() ? "." : path.c_str();
  const int directory = os::open_directory(base.descriptor(), name, O_RDONLY | O_CLOEXEC);
  if (directory < 0) {
    listing.error = errno;
    return listing;
  }
  read_entries(directory, listing);
  os::close(directory);
  return listing;
}

ListedKind followed_kind(const Directory& base, const std::string& path,
                         const ListedEntry& entry) {
  if (entry.kind == ListedKind::directory || entry.kind == ListedKind::other) return entry.kind;
  struct stat info {};
  const std::string name = path + entry.name;
  return os::fstatat(base.descriptor(), name.c_str(), &info, 0) == 0 ? kind_of_mode(info.st_mode)
                                                                      : ListedKind::unknown;
}

}  // namespace platform
