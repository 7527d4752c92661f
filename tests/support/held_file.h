// A file held open, with no sharing, by someone other than the code under
// test, for as long as the object lives: a child process on POSIX systems;
// on Windows, whose share modes hold between two opens of one process
// too, an open of this process. On POSIX systems the child may hold the
// writers' turn to name a file instead, or be a mere reader of a
// directory that holds every lock it can take on it.
#pragma once

#include <string>

#include "platform/file.h"

#ifndef _WIN32
#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <optional>

#include "platform/file_names.h"
#include "platform/posix/writers_turn.h"
#include "support/unprivileged.h"
#endif

namespace testing_support {

#ifdef _WIN32

class HeldElsewhere {
 public:
  explicit HeldElsewhere(const std::string& path)
      : opened_(platform::open_file(platform::Directory(), path, platform::Access::read_write,
                                    platform::Share::exclusive)) {}
  bool held() const { return opened_.ok(); }

 private:
  platform::OpenResult opened_;
};

#else

// What the child holds: the file; the turn that the writers of the
// programs take, one at a time, to give the file of that path its name;
// or, as user nobody (who may only read the directory), a lock on the
// directory of that path.
enum class Hold { file, writers_turn, directory_as_reader };

// Takes what the child is to hold; false when it cannot be taken.
inline bool take_in_child(const std::string& path, Hold what,
                          std::optional<platform::WritersTurn>& turn) {
  if (what == Hold::file) {
    static platform::OpenResult opened;
    opened = platform::open_file(platform::Directory(), path, platform::Access::read_write,
                                 platform::Share::exclusive);
    return opened.ok();
  }
  if (what == Hold::writers_turn) {
    static const platform::Directory here;
    const platform::PathSplit split = platform::split_path(path);
    turn.emplace(here, split.directory, split.name);
    return turn->os_error() == 0;
  }
  if (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) return false;
  const int directory = ::open(path.c_str(), O_RDONLY | O_DIRECTORY);
  return directory >= 0 && ::flock(directory, LOCK_EX) == 0;
}

class HeldElsewhere {
 public:
  explicit HeldElsewhere(const std::string& path, Hold what = Hold::file) {
    if (::pipe(ready_) != 0 || ::pipe(release_) != 0) return;
    child_ = ::fork();
    if (child_ == 0) {
      ::close(release_[1]);  // so that the parent's close ends the wait below
      std::optional<platform::WritersTurn> turn;
      char byte = take_in_child(path, what, turn) ? 'y' : 'n';
      const bool waited = ::write(ready_[1], &byte, 1) == 1 && ::read(release_[0], &byte, 1) >= 0;
      turn.reset();  // the turn's file goes with it
      ::_exit(waited ? 0 : 1);
    }
    char byte = 0;
    held_ = child_ > 0 && ::read(ready_[0], &byte, 1) == 1 && byte == 'y';
  }
  ~HeldElsewhere() {
    ::close(release_[1]);
    if (child_ > 0) ::waitpid(child_, nullptr, 0);
    for (int fd : {ready_[0], ready_[1], release_[0]}) ::close(fd);
  }
  HeldElsewhere(const HeldElsewhere&) = delete;
  HeldElsewhere& operator=(const HeldElsewhere&) = delete;
  bool held() const { return held_; }

 private:
  int ready_[2] = {-1, -1};
  int release_[2] = {-1, -1};
  pid_t child_ = -1;
  bool held_ = false;
};

#endif

}  // namespace testing_support
