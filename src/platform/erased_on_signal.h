// A line that a program keeps on a terminal while it works, such as a
// progress line, taken away when an ending signal (Ctrl-C) ends the
// program, so that the shell's prompt comes back on a clean line; and the
// program's output written whole before such a signal ends it.
//
// While a LineErasedOnSignal lives, SIGINT, SIGTERM, SIGHUP and SIGQUIT
// first write the bytes that erase the line when it is shown, then do
// what they did before (remove_side_files_on_ending_signals included). A
// signal that comes while a WholeWrite lives waits for its end; a second
// one does not, for a write that never ends. What the handler reads is the
// one process-wide state here: one such line at a time, and the signals
// taken by the thread that writes (other threads hold them:
// EndingSignalsHeld). On Windows, which has none of these signals, it does
// nothing.
#pragma once

#include <string_view>

namespace platform {

class LineErasedOnSignal {
 public:
  // `erase`: the bytes that take the line away on `fd`, a few at most.
  LineErasedOnSignal(int fd, std::string_view erase);
  // The signals do what they did before.
  ~LineErasedOnSignal();
  LineErasedOnSignal(const LineErasedOnSignal&) = delete;
  LineErasedOnSignal& operator=(const LineErasedOnSignal&) = delete;

  // Whether the line is on the terminal; change it in a WholeWrite.
  void set_shown(bool shown);
};

// An ending signal that comes while this lives ends the program when it
// ends: what is written meanwhile is written whole. They nest.
class WholeWrite {
 public:
  WholeWrite();
  ~WholeWrite();
  WholeWrite(const WholeWrite&) = delete;
  WholeWrite& operator=(const WholeWrite&) = delete;
};

}  // namespace platform
