// The progress of a long run, on one line of the error stream when that is
// a terminal that takes control sequences: how many installations were
// read and which one is being read. It shows only once the run has lasted
// a moment, redraws at most a few times a second, and is erased before
// anything else is written to the terminal, and when an ending signal
// (Ctrl-C) ends the run. It is drawn and erased only while the run is the
// terminal's foreground job: in the background the terminal's line is the
// shell's, and what the user types there. While it lives, such a
// signal waits for the end of a line being written (platform::WholeWrite).
#pragma once

#include <chrono>
#include <cstddef>
#include <string>

#include "platform/erased_on_signal.h"
#include "tools/shared/shown_text.h"

namespace tools {

class ProgressLine {
 public:
  // `form`: how the directory's name is shown.
  ProgressLine(int fd, TextEncoding form);
  ~ProgressLine() { erase(); }
  ProgressLine(const ProgressLine&) = delete;
  ProgressLine& operator=(const ProgressLine&) = delete;

  // About to read the installation in `directory` after `done` others.
  void reading(std::size_t done, const std::string& directory);
  // Takes the line away, so other output starts on a clean line.
  void erase();

 private:
  // The terminal's line is someone else's: the line is no longer there.
  void lose();

  using Clock = std::chrono::steady_clock;

  int fd_;
  TextEncoding form_;
  bool drawable_;
  Clock::time_point started_;
  Clock::time_point drawn_;
  bool shown_ = false;
  platform::LineErasedOnSignal on_signal_;
};

}  // namespace tools
