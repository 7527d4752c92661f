// Operating-system error codes as the runtime reports them.
#pragma once

#include <cstdint>
#include <string>

namespace platform {

constexpr std::uint16_t kFileNotFound = 2;
constexpr std::uint16_t kPathNotFound = 3;
constexpr std::uint16_t kAccessDenied = 5;
constexpr std::uint16_t kSharingViolation = 32;
constexpr std::uint16_t kFileExists = 80;
// Another of the program's writers is giving a file its name in the
// directory, and went on doing so for longer than a writer waits.
constexpr std::uint16_t kDirectoryBusy = 108;

constexpr std::uint16_t kBrokenPipe = 109;
constexpr std::uint16_t kDiskFull = 112;
constexpr std::uint16_t kDeviceError = 1117;

// The code for an errno value. ENOENT 2, ENOTDIR 3; refusals are access
// denied, 5: EACCES, EPERM, a read-only file system (EROFS), a directory
// where a file was wanted (EISDIR) and a link that is not followed (ELOOP);
// a lock held elsewhere is the sharing violation, 32. Errors whose own
// number means something else among the runtime's codes get the code of
// their meaning: EIO (5 would read as access denied) the device error, EPIPE
// (32 would read as a sharing violation) the broken pipe, ENOSPC and EDQUOT
// the full disk, EEXIST the file that exists. Any other errno is its own number.
std::uint16_t os_error_code(int errno_value);

// True for the codes of a name that is not there: no such file, or no such
// directory on the way.
inline bool names_missing_entry(std::uint16_t code) {
  return code == kFileNotFound || code == kPathNotFound;
}

// True for the codes (system codes, or the runtime's codes made of them)
// of a shortage of the process or the system rather than a fault of the
// file: too many files open, by the process or the system, and memory
// exhausted. The same file may well open once the process holds less.
bool is_process_shortage(int code);

// What a code means, in words for a message: "file not found" (2), "path
// not found" (3), "permission denied" (5), "access denied or the file is in
// use" (32), "the file exists" (80), "another writer is naming a file in
// the directory" (108), "broken pipe" (109), "disk full"
// (112), "I/O error" (1117); any other code is the system's own number, in
// the system's words ("file too large"), starting in lower case.
std::string os_error_text(std::uint16_t code);

}  // namespace platform
