// A line that a program keeps on a terminal while it works, such as a
// progress line, taken away when an ending signal (Ctrl-C) ends the
// program, so that the shell's prompt comes back on a clean line; and the
// program's output written whole before such a signal ends it
// (WholeWrite, from ending_signals.h).
//
// While a LineErasedOnSignal lives, the ending signals' actions
// (ending_signals.h) include writing the bytes that erase the line when it
// is shown, while the program is the terminal's foreground job. What the
// action reads is the one process-wide state here: one
// such line at a time, and the signals taken by the thread that writes
// (other threads hold them: EndingSignalsHeld). On Windows, which has none
// of these signals, it does nothing.
#pragma once

#include <string_view>

#include "platform/ending_signals.h"

namespace platform {

class LineErasedOnSignal {
 public:
  // `erase`: the bytes that take the line away on `fd`, a few at most.
  LineErasedOnSignal(int fd, std::string_view erase);
  ~LineErasedOnSignal();
  LineErasedOnSignal(const LineErasedOnSignal&) = delete;
  LineErasedOnSignal& operator=(const LineErasedOnSignal&) = delete;

  // Whether the line is on the terminal; change it in a WholeWrite.
  void set_shown(bool shown);

 private:
  OnEndingSignal on_signal_;
};

}  // namespace platform
