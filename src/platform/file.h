// Files at the operating-system boundary. Every failure comes back as a
// value holding the runtime's OS error code (os_error.h), never as an
// exception; 0 means success.
//
// Share modes: a shared open lets others read and write the file, a
// readers-only open lets others read it but not write it (nor open it for
// writing while it is open), an exclusive open (and every create) lets
// nobody else open it. On Windows these are the system's own sharing
// flags; on POSIX systems they are advisory whole-file locks (flock,
// non-blocking) held while the file is open: exclusive for an exclusive
// open, shared for the others, so a readers-only open keeps out only
// exclusive ones there. A conflicting open is the sharing violation, 32,
// also within one process. A child inherits neither file nor share.
//
// Names are given as the file system should see them (already converted,
// see convert_file_name), relative to a directory handle (directory.h),
// and are matched without regard to case (resolve_file_name; the Windows
// file system does that itself).
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/directory.h"

namespace platform {

// read_if_writable opens for reading only, and only where an open for
// reading and writing would be allowed: a file that could not be written
// (the user's rights, the file's attributes, the mount) is refused as such
// an open refuses it, while nothing is opened for writing. For a reader
// that must meet what a writer would meet.
enum class Access { read_only, read_write, read_if_writable };
enum class Share { shared, readers_only, exclusive };

struct IoResult {
  std::size_t bytes = 0;       // bytes actually read or written
  std::uint16_t os_error = 0;
};

struct SizeResult {
  std::uint64_t value = 0;     // a size or a position
  std::uint16_t os_error = 0;
};

// What the system opens a file as: a descriptor, or a Windows handle.
#ifdef _WIN32
using NativeFile = void*;
#else
using NativeFile = int;
#endif

// One open file; move-only, closed on destruction (errors of that close are
// lost: call close() to see them).
class File {
 public:
  File() = default;
  explicit File(NativeFile descriptor) : descriptor_(descriptor) {}
  ~File();
  File(File&& other) noexcept;
  File& operator=(File&& other) noexcept;
  File(const File&) = delete;
  File& operator=(const File&) = delete;

  bool is_open() const { return descriptor_ != kClosed; }
  // The descriptor or handle, for the platform layer's own calls.
  NativeFile native() const { return descriptor_; }

  // Reads at the current position and moves past what was read. Reads until
  // count bytes arrived or the end of the file, so fewer bytes than asked
  // mean the end was reached (or an error, given in os_error).
  IoResult read(void* buffer, std::size_t count);
  // Reads at the offset; leaves the current position alone. A read that
  // comes back short right where the file ended when it was opened (see
  // size_when_opened) has met the end, and is not tried again.
  IoResult read_at(std::uint64_t offset, void* buffer, std::size_t count);
  // Writes at the current position (at the end for files opened to append).
  IoResult write(const void* data, std::size_t count);
  IoResult write(std::string_view bytes) { return write(bytes.data(), bytes.size()); }

  SizeResult seek(std::uint64_t offset);  // from the start; gives the new position
  SizeResult size() const;
  // The size the open found, where it looked (an open for reading only
  // does, on POSIX systems); nothing otherwise. The file may have changed
  // since: size() asks again.
  std::optional<std::uint64_t> size_when_opened() const { return size_when_opened_; }
  // For the platform layer's opens.
  void note_size_when_opened(std::uint64_t size) { size_when_opened_ = size; }
  std::uint16_t flush();                  // to the disk
  std::uint16_t close();

  // A shared lock on a byte range, waiting until it is granted, and its
  // release. These are per-open-file record locks, independent of the
  // whole-file share lock, which they leave untouched; they go with the file
  // when it is closed.
  std::uint16_t lock_range_shared(std::uint64_t offset, std::uint64_t length);
  // The same, waiting at most `patience`: the sharing violation when the
  // lock is still held elsewhere then.
  std::uint16_t lock_range_shared_within(std::uint64_t offset, std::uint64_t length,
                                         std::chrono::milliseconds patience);
  std::uint16_t unlock_range(std::uint64_t offset, std::uint64_t length);

 private:
  // One try: the sharing violation at once when the range is held.
  std::uint16_t try_lock_range_shared(std::uint64_t offset, std::uint64_t length);

#ifdef _WIN32
  static inline const NativeFile kClosed = reinterpret_cast<NativeFile>(-1);
#else
  static constexpr NativeFile kClosed = -1;
#endif
  NativeFile descriptor_ = kClosed;
  std::optional<std::uint64_t> size_when_opened_;
};

struct OpenResult {
  File file;                   // open when os_error is 0
  std::uint16_t os_error = 0;
  bool ok() const { return os_error == 0; }
};

// Only regular files are opened: a directory, FIFO, device or socket under
// the name is access denied, and the open never waits for one (a FIFO's
// other end, a terminal's line).

// Opens an existing file (never creates it). Access denied (5) is reported
// as the sharing violation (32), as is any entry that is not a regular
// file; a missing file gives 2, a missing directory on the way 3.
OpenResult open_file(const Directory& base, std::string_view path, Access access, Share share);

// Files the program writes or empties are never reached through a link: an
// open that would follow one fails with access denied, and the link and
// what it points to stay as they are. A file with other names (hard links)
// is never emptied in place: access denied, and it stays as it is.

// Creates the file, or empties an existing one, for reading and writing with
// no sharing. The file is emptied only once its exclusive lock is held, so a
// file that another process has open is left intact (32). Access denied
// stays 5 here.
OpenResult create_file(const Directory& base, std::string_view path);

// Opens the file for writing at its end, creating it when missing; no
// sharing. A file with other names is access denied, as for emptying.
OpenResult open_file_to_append(const Directory& base, std::string_view path);

// The permission bits of a new file, before the umask, as any program's.
constexpr std::uint32_t kNewFilePermissions = 0666;

// Creates a file that is not there yet, for reading and writing, with the
// read, write and execute bits of `permissions` less the umask. Fails with
// kFileExists when an entry of that name is there under any spelling, a
// link included, which is never followed.
//
// It is a file being written, to be given its final name once complete
// (file_publication.h). On POSIX systems it carries no share lock, so that
// it can be read the moment it has that name, but a mark that only
// remove_unheld_file looks for, held until it is closed. On Windows it is
// open with no sharing, and permissions are the directory's.
OpenResult create_new_file(const Directory& base, std::string_view path,
                           std::uint32_t permissions = kNewFilePermissions);

// Opens an existing file for reading, shared, without following a link (a
// link gives access denied). Codes are given as the system gives them.
OpenResult open_file_unlinked(const Directory& base, std::string_view path);

// Empties an existing file, never creating one: 0, 2 when there is none, or
// the OS error code. A file that another process has open is left intact.
std::uint16_t empty_existing_file(const Directory& base, std::string_view path);

// 0 or the OS error code.
std::uint16_t remove_file(const Directory& base, std::string_view path);
std::uint16_t rename_file(const Directory& base, std::string_view from, std::string_view to);

}  // namespace platform
