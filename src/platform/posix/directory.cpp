/*
 * Opens directories, owns their descriptors and tells which directory a handle stands for. Both
 * open functions go through opened_at, which pairs the handle with errno or 0. Closing or moving
 * from a handle resets it to kWorkingDirectory, which close() skips, so an opened descriptor is
 * closed once.
 */
#include "platform/directory.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <utility>

#include "platform/posix/system_calls.h"

namespace platform {
namespace {

static_assert(AT_FDCWD == -100, "the working directory's descriptor is AT_FDCWD");

// A directory is opened to be listed and worked in: for reading, kept from
// any program the process starts.
constexpr int kDirectoryFlags = O_RDONLY | O_CLOEXEC;

OpenedDirectory opened_at(int at, const std::string& name, int flags) {
  const int descriptor = os::open_directory(at, name.c_str(), kDirectoryFlags | flags);
  if (descriptor < 0) return OpenedDirectory{Directory(), errno};
  return OpenedDirectory{Directory(descriptor), 0};
}

}  // namespace

Directory::~Directory() { close(); }

// The operation count in `held_` moves too, while a HeldListings keeps referring to the object it
// was built on, so no move may happen while one lives.
Directory::Directory(Directory&& other) noexcept
    : descriptor_(std::exchange(other.descriptor_, kWorkingDirectory)),
      listed_(std::exchange(other.listed_, false)),
      held_(std::exchange(other.held_, {})) {}

Directory& Directory::operator=(Directory&& other) noexcept {
  if (this != &other) {
    close();
    descriptor_ = std::exchange(other.descriptor_, kWorkingDirectory);
    listed_ = std::exchange(other.listed_, false);
    held_ = std::exchange(other.held_, {});
  }
  return *this;
}

bool Directory::is_working_directory() const { return descriptor_ == kWorkingDirectory; }

void Directory::close() {
  if (!is_working_directory()) os::close(std::exchange(descriptor_, kWorkingDirectory));
  listed_ = false;
  // Only the listings go: the operation count stays for a HeldListings that has yet to lower it.
  held_.listings.clear();
}

OpenedDirectory open_directory(const std::string& path) {
  return opened_at(AT_FDCWD, path, 0);
}

OpenedDirectory open_subdirectory(const Directory& parent, const std::string& name) {
  // O_NOFOLLOW covers only the last component of `name`; links earlier in it are still followed.
  return opened_at(parent.descriptor(), name, O_NOFOLLOW);
}

IdentityResult identity_of(const Directory& directory) {
  struct stat info {};
  const int result = directory.is_working_directory()
                         ? os::fstatat(AT_FDCWD, ".", &info, 0)
                         : os::fstat(directory.descriptor(), &info);
  if (result != 0) return IdentityResult{{}, errno};
  return IdentityResult{{static_cast<std::uint64_t>(info.st_dev),
                         static_cast<std::uint64_t>(info.st_ino)},
                        0};
}

// Takes a raw errno: os_error_code would already have folded ELOOP into access denied.
DirectoryFailure directory_failure(int error) {
  switch (error) {
    case ENOENT: return DirectoryFailure::missing;
    case ENOTDIR: return DirectoryFailure::not_a_directory;
    case ELOOP: return DirectoryFailure::link;
    default: return DirectoryFailure::other;
  }
}

}  // namespace platform
