// A file that a signal ending the process takes along.
//
// A file written beside the one it replaces is the process's own until it
// takes its final name. While it is registered here, SIGINT, SIGTERM,
// SIGHUP and SIGQUIT remove it before the process ends as the signal asks
// (what was installed for the signal before, such as the terminal's
// restore, still runs after). A signal the process ignores stays ignored.
//
// The names registered are process-wide state, as a signal handler must
// reach them; nothing else here is.
#pragma once

#include <string>

namespace platform {

class RemovedOnSignal {
 public:
  // Registers the file; a name too long to keep is not registered.
  explicit RemovedOnSignal(const std::string& path);
  ~RemovedOnSignal() { release(); }
  RemovedOnSignal(const RemovedOnSignal&) = delete;
  RemovedOnSignal& operator=(const RemovedOnSignal&) = delete;

  // A signal no longer removes the file.
  void release();

 private:
  int slot_ = -1;
};

}  // namespace platform
