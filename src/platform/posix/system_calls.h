// The file layer's only way to the operating system: every call that opens,
// reads, writes, locks, lists, renames or removes a file goes through one of
// these functions, each the system call of the same name.
//
// A call that a signal interrupts (EINTR) is made again, so no caller ever
// sees EINTR. close is the exception: the descriptor is gone whatever close
// answers, and a second close could hit a descriptor that another open has
// since been given.
//
// In a build with QM_FAULTS (the tests' build, never the shipped one) any
// call can be made to fail on purpose; see fault_injection.h.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>

#include <cerrno>
#include <cstddef>

namespace platform::os {

// Makes a system call again while a signal interrupts it: until it gives
// something other than `failed`, or fails with another errno. The one
// place that retries EINTR; the calls below go through it, and so do the
// terminal's, which no failure plan reaches.
template <class Call>
auto retry_interrupted(Call call, decltype(call()) failed = -1) {
  for (;;) {
    const auto result = call();
    if (!(result == failed && errno == EINTR)) return result;
  }
}

// Names are taken relative to the directory descriptor `at` (AT_FDCWD
// for the working directory), as the *at calls take them.
int open(const char* path, int flags, mode_t mode = 0);
int openat(int at, const char* name, int flags, mode_t mode = 0);
// openat of a directory, to list it or to work in it; its own operation
// in the failure plan ("opendir").
int open_directory(int at, const char* name, int flags);
// The next entries of an open directory into `buffer`, as linux_dirent64
// records; 0 at the end ("readdir" in the failure plan).
ssize_t getdents(int descriptor, void* buffer, std::size_t size);
ssize_t read(int descriptor, void* buffer, std::size_t count);
ssize_t pread(int descriptor, void* buffer, std::size_t count, off_t offset);
ssize_t write(int descriptor, const void* data, std::size_t count);
off_t lseek(int descriptor, off_t offset, int whence);
int fstat(int descriptor, struct stat* info);
int fstatat(int at, const char* name, struct stat* info, int flags);
int fsync(int descriptor);
int ftruncate(int descriptor, off_t length);
// Traced and planned as "chmod" and "chown".
int fchmod(int descriptor, mode_t mode);
int fchown(int descriptor, uid_t owner, gid_t group);
int flock(int descriptor, int operation);
// The file's inode flags (FS_IOC_GETFLAGS: append-only, immutable, ...);
// traced and planned as "flags".
int get_inode_flags(int descriptor, int* flags);
// The file's extended attributes; traced and planned as "listxattr",
// "getxattr", "setxattr" and "removexattr".
ssize_t flistxattr(int descriptor, char* names, std::size_t size);
ssize_t fgetxattr(int descriptor, const char* name, void* value, std::size_t size);
int fsetxattr(int descriptor, const char* name, const void* value, std::size_t size);
int fremovexattr(int descriptor, const char* name);
int fcntl_lock(int descriptor, int command, struct flock* range);
int dup(int descriptor);
int close(int descriptor);
int unlinkat(int at, const char* name);
int renameat(int at, const char* from, const char* to);
// Traced and planned as "rename".
int renameat2(int at, const char* from, const char* to, unsigned int flags);
// Traced and planned as "link".
int linkat(int at, const char* from, const char* to);

}  // namespace platform::os
