// A line that a program keeps on a terminal while it works, such as a
// progress line, taken away when an ending signal (Ctrl-C) ends the
// program, so that the shell's prompt comes back on a clean line.
//
// While a LineErasedOnSignal lives and says its line is shown, SIGINT,
// SIGTERM, SIGHUP and SIGQUIT first write the bytes that erase the line,
// then do what they did before (remove_side_files_on_ending_signals
// included). What the handler reads is the one process-wide state here:
// one such line at a time. Change what is shown with the ending signals
// held (EndingSignalsHeld), so that no signal sees half of it. On Windows,
// which has none of these signals, it does nothing.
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

  void set_shown(bool shown);
};

}  // namespace platform
