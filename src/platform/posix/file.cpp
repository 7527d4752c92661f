#include "platform/file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "platform/name_resolution.h"
#include "platform/os_error.h"
#include "platform/posix/marked_file.h"
#include "platform/posix/system_calls.h"
#include "platform/posix/write_refusals.h"
#include "platform/posix/writing_mark.h"

namespace platform {
namespace {

constexpr mode_t kNewFileMode = kNewFilePermissions;

std::uint16_t last_error() { return os_error_code(errno); }

bool directory_exists(const Directory& base, const std::string& path) {
  struct stat info {};
  return os::fstatat(base.descriptor(), path.c_str(), &info, 0) == 0 && S_ISDIR(info.st_mode);
}

// ENOENT covers both a missing file and a missing directory on the way; the
// runtime tells them apart as "file not found" and "path not found".
std::uint16_t missing_entry_code(const Directory& base, const std::string& path) {
  const auto slash = path.rfind('/');
  if (slash == std::string::npos) return kFileNotFound;
  const std::string parent = slash == 0 ? "/" : path.substr(0, slash);
  return directory_exists(base, parent) ? kFileNotFound : kPathNotFound;
}

std::uint16_t failed_open_code(int errno_value, const Directory& base, const std::string& path) {
  if (errno_value == ENOENT) return missing_entry_code(base, path);
  // A FIFO or socket with nobody at its other end, opened without waiting:
  // not a file the program can open.
  if (errno_value == ENXIO) return kAccessDenied;
  return os_error_code(errno_value);
}

// An existing file that may not be opened is, to the caller, a file that
// somebody else holds: access denied is reported as the sharing violation.
std::uint16_t as_sharing_violation(std::uint16_t code) {
  return code == kAccessDenied ? kSharingViolation : code;
}

std::uint16_t take_share_lock(int descriptor, Share share) {
  const int kind = share == Share::exclusive ? LOCK_EX : LOCK_SH;
  if (os::flock(descriptor, kind | LOCK_NB) == 0) return 0;
  return errno == EWOULDBLOCK ? kSharingViolation : last_error();
}

// What an open is for: reading (or a table's records, which the file's
// own layer guards), or writing the program's own file in place, or
// emptying it first.
enum class Use { read, write, empty };

// Only a regular file is read or written: a directory, FIFO, device or
// socket under the name is refused as access denied, as the system refuses
// a directory opened for writing. A file the program writes or empties in
// place must have no other name, whose file would change with it.
// The file's size as the look found it goes to `size`.
std::uint16_t refuse_other_entries(int descriptor, Use use, std::uint64_t& size) {
  struct stat info {};
  if (os::fstat(descriptor, &info) != 0) return last_error();
  if (!S_ISREG(info.st_mode)) return kAccessDenied;
  size = static_cast<std::uint64_t>(info.st_size);
  return use != Use::read && info.st_nlink > 1 ? kAccessDenied : 0;
}

// Opens are made without waiting (a FIFO would wait for its other end, a
// device for its line). Only a regular file is kept open, and on a regular
// file the flag changes nothing (its reads and writes wait as usual), so
// it stays set: clearing it would cost a call on every open.
constexpr int kOpenFlags = O_CLOEXEC | O_NOCTTY | O_NONBLOCK;

// Checks the entry opened, takes the share lock and empties the file when
// asked. A file to be emptied is emptied only once the lock is held (not
// O_TRUNC), so a file that somebody else holds is left intact. The size
// the check found goes to `size`.
std::uint16_t settle_open(int descriptor, Share share, Use use, std::uint64_t& size) {
  if (const auto code = refuse_other_entries(descriptor, use, size)) return code;
  if (const auto code = take_share_lock(descriptor, share)) return code;
  if (use == Use::empty && os::ftruncate(descriptor, 0) != 0) return last_error();
  return 0;
}

OpenResult failure(std::uint16_t code) { return OpenResult{File(), code}; }

// Whether the name still leads to the open file; false when it was renamed
// away or removed meanwhile.
bool names_open_file(const Directory& base, const std::string& resolved, int descriptor) {
  struct stat opened {}, named {};
  return os::fstat(descriptor, &opened) == 0 &&
         os::fstatat(base.descriptor(), resolved.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
         opened.st_dev == named.st_dev && opened.st_ino == named.st_ino;
}

// Opens the entry of that name as found on disk.
OpenResult open_resolved(const Directory& base, const std::string& resolved, int flags,
                         Share share, Use use) {
  if ((flags & O_CREAT) != 0) base.forget_listings();  // an entry may be made
  const int descriptor =
      os::openat(base.descriptor(), resolved.c_str(), flags | kOpenFlags, kNewFileMode);
  if (descriptor < 0) return failure(failed_open_code(errno, base, resolved));
  File file(descriptor);
  std::uint64_t size = 0;
  if (const auto code = settle_open(descriptor, share, use, size)) return failure(code);
  // Only a file that this open does not write keeps the size it was found
  // at: a read may stop there.
  if ((flags & O_ACCMODE) == O_RDONLY) file.note_size_when_opened(size);
  return OpenResult{std::move(file), 0};
}

OpenResult open_locked(const Directory& base, std::string_view path, int flags, Share share,
                       Use use) {
  return open_resolved(base, resolve_file_name(base, path), flags, share, use);
}

// An open for reading where one for reading and writing would be allowed:
// the rights and the mount are asked before the open, the file's
// attributes of the open file itself, which is closed again when they
// refuse writing. Every refusal is the sharing violation.
OpenResult open_if_writable(const Directory& base, std::string_view path, Share share) {
  const std::string resolved = resolve_file_name(base, path);
  const RightsAnswer rights = rights_for(base, resolved, Access::read_write);
  if (rights.refusal) return failure(as_sharing_violation(rights.refusal->os_error));
  OpenResult opened = open_resolved(base, resolved, O_RDONLY, share, Use::read);
  if (opened.os_error == 0) {
    if (const auto refusal = attribute_refusal(opened.file.native())) {
      return failure(as_sharing_violation(refusal->os_error));
    }
  }
  opened.os_error = as_sharing_violation(opened.os_error);
  return opened;
}

}  // namespace

// A new file is made under the exclusive share lock, so that a run that
// clears side files cannot take it for one left behind before it bears its
// mark; once it is marked and known to have kept its name, the share lock
// goes, and only the mark stays.
OpenResult create_marked_file(const Directory& base, const std::string& resolved,
                              mode_t permissions) {
  base.forget_listings();
  const int descriptor = os::openat(base.descriptor(), resolved.c_str(),
                                    O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | kOpenFlags, permissions);
  if (descriptor < 0) return failure(failed_open_code(errno, base, resolved));
  File file(descriptor);
  std::uint64_t size = 0;
  if (const auto code = settle_open(descriptor, Share::exclusive, Use::write, size)) {
    // Another run looks at the file, to clear it: it is lost.
    return failure(code == kSharingViolation ? kFileNotFound : code);
  }
  if (const auto code = mark_as_being_written(descriptor)) return failure(code);
  if (!names_open_file(base, resolved, descriptor)) return failure(kFileNotFound);
  if (os::flock(descriptor, LOCK_UN) != 0) return failure(last_error());
  return OpenResult{std::move(file), 0};
}

namespace {

// Moves `count` bytes by one call of `transfer` after another, each given
// the bytes moved so far, until all have moved, a call moves none (the end
// of the file) or a call fails; a short call is no failure.
template <class Transfer>
IoResult transfer_all(std::size_t count, Transfer transfer) {
  IoResult result;
  while (result.bytes < count) {
    const ssize_t moved = transfer(result.bytes);
    if (moved < 0) result.os_error = last_error();
    if (moved <= 0) break;
    result.bytes += static_cast<std::size_t>(moved);
  }
  return result;
}

}  // namespace

IoResult File::read(void* buffer, std::size_t count) {
  auto* bytes = static_cast<char*>(buffer);
  return transfer_all(count, [&](std::size_t done) {
    return os::read(descriptor_, bytes + done, count - done);
  });
}

IoResult File::read_at(std::uint64_t offset, void* buffer, std::size_t count) {
  auto* bytes = static_cast<char*>(buffer);
  return transfer_all(count, [&](std::size_t done) -> ssize_t {
    // Come short to where the file ended when opened: another read would
    // only tell that end.
    if (done > 0 && size_when_opened_ && offset + done == *size_when_opened_) return 0;
    return os::pread(descriptor_, bytes + done, count - done, static_cast<off_t>(offset + done));
  });
}

IoResult File::write(const void* data, std::size_t count) {
  const auto* bytes = static_cast<const char*>(data);
  return transfer_all(count, [&](std::size_t done) {
    return os::write(descriptor_, bytes + done, count - done);
  });
}

SizeResult File::seek(std::uint64_t offset) {
  const off_t position = os::lseek(descriptor_, static_cast<off_t>(offset), SEEK_SET);
  if (position < 0) return SizeResult{0, last_error()};
  return SizeResult{static_cast<std::uint64_t>(position), 0};
}

SizeResult File::size() const {
  struct stat info {};
  if (os::fstat(descriptor_, &info) != 0) return SizeResult{0, last_error()};
  return SizeResult{static_cast<std::uint64_t>(info.st_size), 0};
}

std::uint16_t File::flush() { return os::fsync(descriptor_) == 0 ? 0 : last_error(); }

std::uint16_t File::close() {
  if (descriptor_ == kClosed) return 0;
  // The descriptor is gone after close whatever it answers; retrying could
  // close a descriptor that another open has since been given.
  const int result = os::close(std::exchange(descriptor_, kClosed));
  return result == 0 ? 0 : last_error();
}

namespace {

struct flock byte_range(short type, std::uint64_t offset, std::uint64_t length) {
  struct flock range {};
  range.l_type = type;
  range.l_whence = SEEK_SET;
  range.l_start = static_cast<off_t>(offset);
  range.l_len = static_cast<off_t>(length);
  return range;
}

}  // namespace

// Record locks of the open file (F_OFD_*) rather than flock, which locks the
// whole file and would replace the share lock held on this same open file;
// and rather than classic process-owned record locks, which every close of
// any descriptor of the file by this process would silently drop.
std::uint16_t File::lock_range_shared(std::uint64_t offset, std::uint64_t length) {
  struct flock range = byte_range(F_RDLCK, offset, length);
  return os::fcntl_lock(descriptor_, F_OFD_SETLKW, &range) == 0 ? 0 : last_error();
}

std::uint16_t File::try_lock_range_shared(std::uint64_t offset, std::uint64_t length) {
  struct flock range = byte_range(F_RDLCK, offset, length);
  if (os::fcntl_lock(descriptor_, F_OFD_SETLK, &range) == 0) return 0;
  return errno == EACCES || errno == EAGAIN ? kSharingViolation : last_error();
}

std::uint16_t File::unlock_range(std::uint64_t offset, std::uint64_t length) {
  struct flock range = byte_range(F_UNLCK, offset, length);
  return os::fcntl_lock(descriptor_, F_OFD_SETLK, &range) == 0 ? 0 : last_error();
}

OpenResult open_file(const Directory& base, std::string_view path, Access access, Share share) {
  if (access == Access::read_if_writable) return open_if_writable(base, path, share);
  const int mode = access == Access::read_only ? O_RDONLY : O_RDWR;
  OpenResult result = open_locked(base, path, mode, share, Use::read);
  result.os_error = as_sharing_violation(result.os_error);
  return result;
}

OpenResult create_file(const Directory& base, std::string_view path) {
  return open_locked(base, path, O_RDWR | O_CREAT | O_NOFOLLOW, Share::exclusive, Use::empty);
}

OpenResult open_file_to_append(const Directory& base, std::string_view path) {
  return open_locked(base, path, O_WRONLY | O_CREAT | O_APPEND | O_NOFOLLOW, Share::exclusive,
                     Use::write);
}

// The name as written is made only when no spelling of it is there: a name
// that resolves to another entry exists already. A run that clears files no
// process holds may take the new file for one of them between its creation
// and its mark; a file that has lost its name by then is made again.
OpenResult create_new_file(const Directory& base, std::string_view path,
                           std::uint32_t permissions) {
  constexpr int kAttempts = 3;
  const std::string resolved = resolve_file_name(base, path);
  const auto last = [](std::string_view name) { return name.substr(name.rfind('/') + 1); };
  if (last(resolved) != last(path)) return failure(kFileExists);
  OpenResult created;
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    created = create_marked_file(base, resolved, static_cast<mode_t>(permissions & 0777));
    if (created.os_error != kFileNotFound) break;
  }
  return created;
}

OpenResult open_file_unlinked(const Directory& base, std::string_view path) {
  return open_locked(base, path, O_RDONLY | O_NOFOLLOW, Share::shared, Use::read);
}

std::uint16_t empty_existing_file(const Directory& base, std::string_view path) {
  return open_locked(base, path, O_WRONLY | O_NOFOLLOW, Share::exclusive, Use::empty).os_error;
}

std::uint16_t remove_file(const Directory& base, std::string_view path) {
  const std::string resolved = resolve_file_name(base, path);
  base.forget_listings();
  return os::unlinkat(base.descriptor(), resolved.c_str()) == 0
             ? 0
             : failed_open_code(errno, base, resolved);
}

std::uint16_t rename_file(const Directory& base, std::string_view from, std::string_view to) {
  const std::string source = resolve_file_name(base, from);
  const std::string target = resolve_file_name(base, to);
  base.forget_listings();
  return os::renameat(base.descriptor(), source.c_str(), target.c_str()) == 0
             ? 0
             : failed_open_code(errno, base, source);
}

}  // namespace platform
