/*
 * Passes file system calls to the kernel, first asking the fault plan whether this one should
 * fail. read, pread and write go through transfer, which can also shorten the count; close
 * consults the plan by itself; the rest go through uninterrupted. Both helpers leave repeating an
 * interrupted call to retry_interrupted. Failures keep the system's form, -1 with errno set, so
 * callers handle a planned one exactly like a real one.
 */
#include "platform/posix/system_calls.h"

#include <dirent.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/xattr.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "platform/posix/fault_injection.h"

namespace platform::os {
namespace {

// Makes the call until it is not interrupted; a failure planned for the
// tests comes back as the call's own failure would, as `failed` with errno
// (a planned EINTR too, which is then made again).
template <class Call>
auto uninterrupted(const char* operation, Call call, decltype(call()) failed = -1) {
  // The plan is asked inside the retried step, so a repeated call counts as a new one. `failed`
  // has the call's own result type, because both returns of the lambda must agree on it.
  return retry_interrupted(
      [&] {
        const faults::Decision planned = faults::next_call(operation);
        if (planned.error != 0) {
          errno = planned.error;
          return failed;
        }
        errno = 0;  // a directory listing tells its end from an error by errno
        return call();
      },
      failed);
}

// A transfer that the plan cuts short moves half of what was asked (one
// byte at least), as a system call may do at any time.
std::size_t planned_count(const char* operation, std::size_t count, int& error) {
  const faults::Decision planned = faults::next_call(operation);
  error = planned.error;
  // 10 bytes become 5 and 3 become 1. A count of 1 is left alone, since halving it to 0 would make
  // a read look like the end of the file.
  if (planned.short_transfer && count > 1) return count / 2;
  return count;
}

template <class Transfer>
ssize_t transfer(const char* operation, std::size_t count, Transfer call) {
  // A retry starts again from the full count. What comes back may be less than was asked, so the
  // caller has to go on from there.
  return retry_interrupted([&]() -> ssize_t {
    int error = 0;
    const std::size_t allowed = planned_count(operation, count, error);
    if (error != 0) {
      errno = error;
      return -1;
    }
    return call(allowed);
  });
}

}  // namespace

int open(const char* path, int flags, mode_t mode) {
  return uninterrupted("open", [&] { return ::open(path, flags, mode); });
}

// Reports itself as "open", like the call above, so the plan sees both under one name.
int openat(int at, const char* name, int flags, mode_t mode) {
  return uninterrupted("open", [&] { return ::openat(at, name, flags, mode); });
}

// O_DIRECTORY makes the open fail with ENOTDIR when the name is something else.
int open_directory(int at, const char* name, int flags) {
  return uninterrupted("opendir", [&] { return ::openat(at, name, flags | O_DIRECTORY); });
}

// Returns 0 at the end of the directory and -1 on an error.
ssize_t getdents(int descriptor, void* buffer, std::size_t size) {
  return uninterrupted("readdir", [&] { return ::getdents64(descriptor, buffer, size); });
}

ssize_t read(int descriptor, void* buffer, std::size_t count) {
  return transfer("read", count, [&](std::size_t n) { return ::read(descriptor, buffer, n); });
}

// Leaves the descriptor's own file position where it was.
ssize_t pread(int descriptor, void* buffer, std::size_t count, off_t offset) {
  return transfer("read", count,
                  [&](std::size_t n) { return ::pread(descriptor, buffer, n, offset); });
}

ssize_t write(int descriptor, const void* data, std::size_t count) {
  return transfer("write", count, [&](std::size_t n) { return ::write(descriptor, data, n); });
}

off_t lseek(int descriptor, off_t offset, int whence) {
  return uninterrupted("lseek", [&] { return ::lseek(descriptor, offset, whence); });
}

int fstat(int descriptor, struct stat* info) {
  return uninterrupted("stat", [&] { return ::fstat(descriptor, info); });
}

int fstatat(int at, const char* name, struct stat* info, int flags) {
  return uninterrupted("stat", [&] { return ::fstatat(at, name, info, flags); });
}

int fsync(int descriptor) {
  return uninterrupted("fsync", [&] { return ::fsync(descriptor); });
}

int ftruncate(int descriptor, off_t length) {
  return uninterrupted("ftruncate", [&] { return ::ftruncate(descriptor, length); });
}

int fchmod(int descriptor, mode_t mode) {
  return uninterrupted("chmod", [&] { return ::fchmod(descriptor, mode); });
}

int fchown(int descriptor, uid_t owner, gid_t group) {
  return uninterrupted("chown", [&] { return ::fchown(descriptor, owner, group); });
}

int flock(int descriptor, int operation) {
  return uninterrupted("lock", [&] { return ::flock(descriptor, operation); });
}

int get_inode_flags(int descriptor, int* flags) {
  return uninterrupted("flags", [&] { return ::ioctl(descriptor, FS_IOC_GETFLAGS, flags); });
}

ssize_t flistxattr(int descriptor, char* names, std::size_t size) {
  return uninterrupted("listxattr", [&] { return ::flistxattr(descriptor, names, size); });
}

// A size of 0 asks for the value's length without reading it; a buffer that is too small fails
// with ERANGE.
ssize_t fgetxattr(int descriptor, const char* name, void* value, std::size_t size) {
  return uninterrupted("getxattr", [&] { return ::fgetxattr(descriptor, name, value, size); });
}

// Flags of 0 create the attribute or replace the one already there.
int fsetxattr(int descriptor, const char* name, const void* value, std::size_t size) {
  return uninterrupted("setxattr", [&] { return ::fsetxattr(descriptor, name, value, size, 0); });
}

int fremovexattr(int descriptor, const char* name) {
  return uninterrupted("removexattr", [&] { return ::fremovexattr(descriptor, name); });
}

int fcntl_lock(int descriptor, int command, struct flock* range) {
  return uninterrupted("lock", [&] { return ::fcntl(descriptor, command, range); });
}

// The copy gets the lowest free descriptor with close-on-exec set, which a plain dup would leave
// off.
int dup(int descriptor) {
  return uninterrupted("dup", [&] { return ::fcntl(descriptor, F_DUPFD_CLOEXEC, 0); });
}

// Never made again: see the header. A failure planned here still closes
// the descriptor, as the system does.
int close(int descriptor) {
  // The plan is read before the real close, but cannot prevent it: the descriptor is gone
  // whichever result is returned.
  const faults::Decision planned = faults::next_call("close");
  const int result = ::close(descriptor);
  // A planned EINTR gives the real result, since reporting it could tempt a caller to close a
  // number already reused.
  if (planned.error == 0 || planned.error == EINTR) return result;
  errno = planned.error;
  return -1;
}

// With flags of 0 a directory is refused.
int unlinkat(int at, const char* name) {
  return uninterrupted("unlink", [&] { return ::unlinkat(at, name, 0); });
}

// Both names are relative to the same directory, and an existing target is replaced in one step.
int renameat(int at, const char* from, const char* to) {
  return uninterrupted("rename", [&] { return ::renameat(at, from, at, to); });
}

// With RENAME_NOREPLACE a taken target fails with EEXIST. EINVAL or ENOSYS must reach the caller
// unchanged, as take_free_name falls back to linkat on them.
int renameat2(int at, const char* from, const char* to, unsigned int flags) {
  return uninterrupted("rename", [&] { return ::renameat2(at, from, at, to, flags); });
}

// An existing `to` fails with EEXIST, which keeps that fallback from replacing a file. With flags
// of 0 a symbolic link is itself linked, not followed.
int linkat(int at, const char* from, const char* to) {
  return uninterrupted("link", [&] { return ::linkat(at, from, at, to, 0); });
}

}  // namespace platform::os
