// Terminal modes that undo themselves.
//
// RawMode puts the terminal into raw mode while a key is awaited and gives
// back the exact modes it found when it goes out of scope. SignalRestore
// makes sure a terminal is given back even when the process is ended by a
// signal: on SIGINT, SIGTERM, SIGHUP and SIGQUIT it restores the modes a
// RawMode saved, writes the driver's reset sequence, and raises the signal
// again with its default action, so the process still ends as the signal
// asks. A signal the process was started with ignored stays ignored.
//
// The state these share with the signal handler is the only process-wide
// state of the terminal layer; one driver owns it at a time.
#pragma once

#include <string>

namespace platform {

class RawMode {
 public:
  // Does nothing when `fd` is not a terminal.
  explicit RawMode(int fd);
  ~RawMode();
  RawMode(const RawMode&) = delete;
  RawMode& operator=(const RawMode&) = delete;

  bool active() const { return active_; }

 private:
  int fd_;
  bool active_ = false;
};

class SignalRestore {
 public:
  // `reset` is written to `out_fd` when a signal ends the process; it must
  // bring the terminal's visible state back (colours, cursor, modes).
  SignalRestore(int out_fd, const std::string& reset);
  ~SignalRestore();
  SignalRestore(const SignalRestore&) = delete;
  SignalRestore& operator=(const SignalRestore&) = delete;
};

// Ends the process as SIGHUP does, for a terminal that has hung up while a
// key was awaited: the terminal is given back as the signal handler gives
// it back, and the process dies of SIGHUP, even when the signal was
// ignored, since no key can ever come.
[[noreturn]] void end_as_on_hangup();

}  // namespace platform
