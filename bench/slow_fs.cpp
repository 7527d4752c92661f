// A file server on the bench: a view of a directory, mounted through FUSE,
// that waits a fixed delay before it answers each call, as a share across
// a network answers each call after a round trip. Files can be opened for
// reading and writing (a table is opened so), but none can be made,
// removed or renamed.
//
//   slow_fs [--delay-us N] SOURCE MOUNTPOINT [FUSE OPTIONS...]
//
// N is the delay in microseconds, 1000 by default. The kernel is told to
// keep nothing (no names, no attributes, no file contents), so every call
// a program makes on the mount reaches this server and pays the delay,
// as on a share that others change. Calls are served by several threads,
// so programs reading side by side each wait their own delay. Started
// without "-f" it returns once the mount is ready and serves in the
// background; `fusermount3 -u MOUNTPOINT` (or umount) ends it.
#define FUSE_USE_VERSION 35

#include <dirent.h>
#include <fcntl.h>
#include <fuse.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

namespace {

struct Server {
  int source = -1;       // the directory served, opened before the mount
  long delay_us = 1000;  // waited before every answer
};

Server& server() { return *static_cast<Server*>(fuse_get_context()->private_data); }

// The round trip every call pays.
void wait_delay() {
  long us = server().delay_us;
  timespec pause{us / 1000000, (us % 1000000) * 1000};
  while (::nanosleep(&pause, &pause) != 0 && errno == EINTR) {
  }
}

// The path below the source directory: "." for the mount's root.
const char* relative(const char* path) {
  while (*path == '/') ++path;
  return *path == '\0' ? "." : path;
}

int fail() { return -errno; }

void* start(fuse_conn_info*, fuse_config* config) {
  config->entry_timeout = 0;
  config->attr_timeout = 0;
  config->negative_timeout = 0;
  config->direct_io = 1;
  config->kernel_cache = 0;
  config->use_ino = 1;
  return fuse_get_context()->private_data;
}

int get_attributes(const char* path, struct stat* status, fuse_file_info* file) {
  wait_delay();
  int done = file != nullptr ? ::fstat(static_cast<int>(file->fh), status)
                             : ::fstatat(server().source, relative(path), status,
                                         AT_SYMLINK_NOFOLLOW);
  return done == 0 ? 0 : fail();
}

int read_link(const char* path, char* buffer, size_t size) {
  wait_delay();
  if (size == 0) return -EINVAL;
  ssize_t got = ::readlinkat(server().source, relative(path), buffer, size - 1);
  if (got < 0) return fail();
  buffer[got] = '\0';
  return 0;
}

int check_access(const char* path, int mode) {
  wait_delay();
  return ::faccessat(server().source, relative(path), mode, AT_SYMLINK_NOFOLLOW) == 0 ? 0 : fail();
}

int open_file(const char* path, fuse_file_info* file) {
  wait_delay();
  int access = file->flags & O_ACCMODE;
  int fd = ::openat(server().source, relative(path), access | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return fail();
  file->fh = static_cast<uint64_t>(fd);
  file->direct_io = 1;
  return 0;
}

int read_file(const char*, char* buffer, size_t size, off_t offset, fuse_file_info* file) {
  wait_delay();
  ssize_t got = ::pread(static_cast<int>(file->fh), buffer, size, offset);
  return got < 0 ? fail() : static_cast<int>(got);
}

int write_file(const char*, const char* buffer, size_t size, off_t offset, fuse_file_info* file) {
  wait_delay();
  ssize_t put = ::pwrite(static_cast<int>(file->fh), buffer, size, offset);
  return put < 0 ? fail() : static_cast<int>(put);
}

int release_file(const char*, fuse_file_info* file) {
  wait_delay();
  ::close(static_cast<int>(file->fh));
  return 0;
}

int open_directory(const char* path, fuse_file_info* file) {
  wait_delay();
  int fd = ::openat(server().source, relative(path), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return fail();
  DIR* stream = ::fdopendir(fd);
  if (stream == nullptr) {
    int error = errno;
    ::close(fd);
    return -error;
  }
  file->fh = reinterpret_cast<uint64_t>(stream);
  return 0;
}

// Each call lists the whole directory from `offset` on, until the kernel's
// buffer is full: each buffer the kernel asks for is one round trip.
int read_directory(const char*, void* buffer, fuse_fill_dir_t fill, off_t offset,
                   fuse_file_info* file, fuse_readdir_flags) {
  wait_delay();
  DIR* stream = reinterpret_cast<DIR*>(file->fh);
  ::seekdir(stream, offset);
  while (dirent* entry = ::readdir(stream)) {
    struct stat status {};
    status.st_ino = entry->d_ino;
    status.st_mode = static_cast<mode_t>(DTTOIF(entry->d_type));
    if (fill(buffer, entry->d_name, &status, ::telldir(stream), static_cast<fuse_fill_dir_flags>(0)) != 0)
      break;
  }
  return 0;
}

int release_directory(const char*, fuse_file_info* file) {
  wait_delay();
  ::closedir(reinterpret_cast<DIR*>(file->fh));
  return 0;
}

int file_system_status(const char*, struct statvfs* status) {
  wait_delay();
  return ::fstatvfs(server().source, status) == 0 ? 0 : fail();
}

fuse_operations operations() {
  fuse_operations ops{};
  ops.init = start;
  ops.getattr = get_attributes;
  ops.readlink = read_link;
  ops.access = check_access;
  ops.open = open_file;
  ops.read = read_file;
  ops.write = write_file;
  ops.release = release_file;
  ops.opendir = open_directory;
  ops.readdir = read_directory;
  ops.releasedir = release_directory;
  ops.statfs = file_system_status;
  return ops;
}

int usage() {
  std::fprintf(stderr, "usage: slow_fs [--delay-us N] SOURCE MOUNTPOINT [FUSE OPTIONS...]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  Server state;
  int next = 1;
  if (next < argc && std::strcmp(argv[next], "--delay-us") == 0) {
    char* end = nullptr;
    if (next + 1 >= argc) return usage();
    state.delay_us = std::strtol(argv[next + 1], &end, 10);
    if (*argv[next + 1] == '\0' || *end != '\0' || state.delay_us < 0) return usage();
    next += 2;
  }
  if (argc - next < 2) return usage();
  state.source = ::open(argv[next], O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (state.source < 0) {
    std::perror(argv[next]);
    return 1;
  }
  // The server's own arguments out, FUSE's in: the mount point, enough
  // threads for sixteen readers at once, then whatever was given.
  std::vector<char*> fuse_arguments{argv[0], argv[next + 1]};
  static char kOptions[] = "-omax_threads=64,max_idle_threads=64,fsname=slow_fs";
  fuse_arguments.push_back(kOptions);
  for (int i = next + 2; i < argc; ++i) fuse_arguments.push_back(argv[i]);
  fuse_operations ops = operations();
  return fuse_main(static_cast<int>(fuse_arguments.size()), fuse_arguments.data(), &ops, &state);
}
