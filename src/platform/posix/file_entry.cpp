#include "platform/file_entry.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

#include "platform/name_resolution.h"
#include "platform/os_error.h"
#include "platform/posix/system_calls.h"
#include "platform/posix/writing_mark.h"

namespace platform {
namespace {

// A file written to replace another is its writer's alone until it takes
// the old one's place with the old one's rights: the old file's mode alone
// could open it further (its group bits are a mask under an access control
// list), and the writer must be free to give it the old file's attributes.
constexpr std::uint32_t kWrittenAlonePermissions = 0600;

std::uint16_t last_error() { return os_error_code(errno); }

// The directory for scratch files: TMPDIR when set, else /tmp.
std::string scratch_directory() {
  const char* configured = std::getenv("TMPDIR");
  return configured != nullptr && *configured != '\0' ? configured : "/tmp";
}

}  // namespace

EntryResult entry_kind(const Directory& base, std::string_view path) {
  const std::string resolved = resolve_file_name(base, path);
  struct stat info {};
  if (os::fstatat(base.descriptor(), resolved.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
    if (errno == ENOENT) return EntryResult{};
    return EntryResult{EntryKind::other, last_error()};
  }
  if (S_ISREG(info.st_mode)) return EntryResult{EntryKind::regular_file, 0};
  if (S_ISLNK(info.st_mode)) return EntryResult{EntryKind::link, 0};
  if (S_ISDIR(info.st_mode)) return EntryResult{EntryKind::directory, 0};
  return EntryResult{EntryKind::other, 0};
}

// Opened without blocking (a FIFO under the name never waits for a
// writer), never through a link; the lock is taken, never waited for, and
// held while the file's mark is looked at and the file removed, so that a
// writer that has just made the file does not mark it meanwhile.
std::uint16_t remove_unheld_file(const Directory& base, std::string_view path) {
  const std::string name(path);
  const int descriptor = os::openat(base.descriptor(), name.c_str(),
                                    O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (descriptor < 0) return last_error();
  const File closed_at_return(descriptor);
  struct stat info {};
  if (os::fstat(descriptor, &info) != 0) return last_error();
  if (!S_ISREG(info.st_mode)) return kAccessDenied;
  if (os::flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
    return errno == EWOULDBLOCK ? kSharingViolation : last_error();
  }
  if (const std::uint16_t code = check_not_being_written(descriptor)) return code;
  // The name may have been renamed away meanwhile and given to another
  // writer's new file, which is not the one whose lock is held here.
  struct stat named {};
  if (os::fstatat(base.descriptor(), name.c_str(), &named, AT_SYMLINK_NOFOLLOW) != 0) {
    return last_error();
  }
  if (named.st_dev != info.st_dev || named.st_ino != info.st_ino) return kSharingViolation;
  base.forget_listings();
  return os::unlinkat(base.descriptor(), name.c_str()) == 0 ? 0 : last_error();
}

DirectoryLimit directory_limit(const Directory& base, const std::string& directory) {
  const int descriptor = os::open_directory(base.descriptor(), directory.empty() ? "." : directory.c_str(),
                                            O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (descriptor < 0) return DirectoryLimit::none;
  const File closed_at_return(descriptor);
  int flags = 0;
  if (os::get_inode_flags(descriptor, &flags) != 0) return DirectoryLimit::none;
  if ((flags & FS_IMMUTABLE_FL) != 0) return DirectoryLimit::immutable;
  if ((flags & FS_APPEND_FL) != 0) return DirectoryLimit::append_only;
  return DirectoryLimit::none;
}

std::uint32_t permissions_to_replace(const Directory& base, std::string_view path) {
  const std::string resolved = resolve_file_name(base, path);
  struct stat info {};
  if (os::fstatat(base.descriptor(), resolved.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0 ||
      !S_ISREG(info.st_mode)) {
    return kNewFilePermissions;
  }
  return kWrittenAlonePermissions;
}

// A file without a name where the file system makes one (O_TMPFILE); else
// a new name, removed at once.
OpenResult create_scratch_file() {
  const std::string directory = scratch_directory();
  int descriptor = os::open(directory.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (descriptor >= 0) return OpenResult{File(descriptor), 0};
  const std::uint16_t unnamed_failure = last_error();
  if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) {
    return OpenResult{File(), unnamed_failure};
  }
  for (unsigned attempt = 0; attempt < 100; ++attempt) {
    const std::string name = directory + "/quillmark-" + std::to_string(::getpid()) + "-" +
                             std::to_string(attempt);
    descriptor = os::open(name.c_str(), O_CREAT | O_EXCL | O_RDWR | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (descriptor >= 0) {
      os::unlinkat(AT_FDCWD, name.c_str());
      return OpenResult{File(descriptor), 0};
    }
    if (errno != EEXIST) return OpenResult{File(), last_error()};
  }
  return OpenResult{File(), kFileExists};
}

}  // namespace platform
