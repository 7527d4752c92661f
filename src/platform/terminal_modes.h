// Terminal modes that undo themselves.
//
// RawMode puts the terminal into raw mode while a key is awaited and gives
// back the exact modes it found when it goes out of scope. SignalRestore
// makes sure a terminal is given back even when the process is ended by a
// signal: among the ending signals' actions (ending_signals.h), it
// restores the modes a RawMode saved and writes the driver's reset
// sequence.
//
// JobControl, for the time a key is awaited, gives the terminal back the
// same way before the process stops (SIGTSTP), takes it again when the
// process goes on (SIGCONT), and asks for the screen to be drawn again then
// and when the window changes size (SIGWINCH).
//
// The state these share with the signal handlers is the only process-wide
// state of the terminal layer; one driver owns it at a time.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/ending_signals.h"

namespace platform {

class RawMode {
 public:
  // Does nothing when `fd` is not a terminal.
  explicit RawMode(int fd);
  ~RawMode();
  RawMode(const RawMode&) = delete;
  RawMode& operator=(const RawMode&) = delete;

  bool active() const { return active_; }
  // The terminal's stop character (Ctrl+Z as a rule) when, before raw
  // mode, the terminal stopped the process for it (job control); none
  // otherwise. Raw mode reads it as a byte.
  std::optional<char> stop_character() const { return stop_character_; }

 private:
  int fd_;
  bool active_ = false;
  std::optional<char> stop_character_;
};

// Stops the process's group as the terminal does for its stop character:
// SIGTSTP, whose handler (JobControl) gives the terminal back first. A
// process started with the signal ignored goes on.
void stop_as_job_control();

class SignalRestore {
 public:
  // `reset` is written to `out_fd` when a signal ends the process; it must
  // bring the terminal's visible state back (colours, cursor, modes).
  SignalRestore(int out_fd, const std::string& reset);
  ~SignalRestore();
  SignalRestore(const SignalRestore&) = delete;
  SignalRestore& operator=(const SignalRestore&) = delete;

 private:
  std::optional<OnEndingSignal> on_signal_;
};

// Stop, continue and a changed window, for as long as the object lives (one
// at a time). SIGTSTP gives the terminal back as an ending signal does (the
// modes of the active RawMode, the reset sequence of a SignalRestore) and
// stops the process; SIGCONT takes it again (the raw modes, the bytes of a
// ResumeBytes) and asks for a redraw; SIGWINCH asks for one. A stop that
// the system discards (a process group that no shell controls) takes the
// terminal again at once, as SIGCONT would have. The handlers
// only do that: the redraw itself is the key reader's, which waits on
// wake_fd() beside the keyboard. A signal the process was started with
// ignored stays ignored.
class JobControl {
 public:
  JobControl();
  ~JobControl();
  JobControl(const JobControl&) = delete;
  JobControl& operator=(const JobControl&) = delete;

  // Readable while a redraw is asked for; -1 when none can be asked.
  static int wake_fd();
  // True when a redraw was asked for since the last call.
  static bool take_redraw();
};

// Bytes that the terminal is to get again when the process continues after
// a stop (a mode that the reset sequence turned off), for as long as the
// object lives.
class ResumeBytes {
 public:
  ResumeBytes(int out_fd, std::string_view bytes);
  ~ResumeBytes();
  ResumeBytes(const ResumeBytes&) = delete;
  ResumeBytes& operator=(const ResumeBytes&) = delete;
};

}  // namespace platform
