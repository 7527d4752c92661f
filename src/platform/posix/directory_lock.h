// The lock that the writers of this program take on a directory while they
// give a new file its final name there, so that they do it one at a time:
// the name is looked at and taken in one turn, and no two writers make one
// name in two spellings.
//
// It is an advisory lock on the directory itself (flock), so nothing is
// made in the directory for it, and it goes with the process, however that
// ends. A turn lasts a few system calls; a writer waits a moment at most
// for another one's (one that is stopped, for one, may hold it for long).
#pragma once

#include <cstdint>
#include <string>

#include "platform/directory.h"
#include "platform/file.h"

namespace platform {

class DirectoryLock {
 public:
  // Takes the lock of `directory` relative to `base` ("" for `base`
  // itself), waiting a second at most.
  DirectoryLock(const Directory& base, const std::string& directory);

  // 0 when the lock is held, or when the directory cannot be locked at all
  // (a file system without such locks, a directory that may not be read):
  // the writer then goes on without it. The sharing violation when another
  // writer held it throughout the wait.
  std::uint16_t os_error() const { return os_error_; }

 private:
  File directory_;  // the lock goes when it is closed
  std::uint16_t os_error_ = 0;
};

}  // namespace platform
