// Giving a file written in full under a side name its final name: the
// moment the new file appears, whole, in the directory, respecting what
// others have there as an in-place write would have.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/directory.h"
#include "platform/file.h"

namespace platform {

enum class Publication {
  // Only while no entry has the name in any spelling; else kFileExists,
  // and nothing changes.
  new_name,
  // In the place of whatever has the name, in whatever spelling it is
  // there (the name as written when there is none). A regular file there is
  // taken with the lock an exclusive open takes, never waited for: while
  // another process holds it, the sharing violation, and it stays. The new
  // file takes its owner and group as far as the process may give them
  // (quietly keeping its own where it may not), then its permission bits; a
  // set-user or set-group bit goes only with the owner or group it belongs
  // to, so a file never gains one of its writer's. Anything else under the
  // name (a link, a FIFO) is replaced as an entry, never opened or followed.
  replacement,
};

// Gives `file`, open under the name `side`, the name `target` (both as the
// file system should see them relative to `base`, in one directory), and
// closes it: 0, or the OS error code with the file left under its side
// name.
//
// The writers of one name, in any spelling, publish it one at a time, so
// that the name is looked at and taken in one turn; one waits a moment at
// most for another, then fails with kDirectoryBusy. Nothing a process that
// may only read the directory can hold stops a turn. Where the system
// keeps the name and the file's rights itself (Windows: it matches names
// without regard to case, refuses to replace a file that is open without
// sharing, which is the sharing violation here too, and gives files the
// rights of their directory), the publication is the system's rename.
//
// A replacement also gives the new file the old one's access control list
// and the attributes a user may set; where it cannot, it tells which into
// `unkept` (one bit each, below) and the new file stays no more open than
// the old one to anyone.
std::uint16_t publish_file(const Directory& base, File& file, std::string_view side,
                           std::string_view target, Publication how, unsigned* unkept = nullptr);

// What a replacement could not give the new file of the old one's.
constexpr unsigned kUnkeptAccessList = 1;
constexpr unsigned kUnkeptUserAttributes = 2;

}  // namespace platform
