// Side files that an ending signal takes away with it. A file written
// beside the one it replaces must not outlive a run that a signal ends:
// the signal removes it, then ends the process as it would have.
#pragma once

#include <string>

#include "platform/directory.h"
#include "platform/ending_signals.h"

namespace platform {

// From now on the ending signals' actions (ending_signals.h) include
// removing every side file watched (SideFileWatch);
// and a write past the file size limit fails (the OS error for a file too
// large) instead of ending the process with SIGXFSZ. Call it early.
// On Windows, which has none of these signals, it does nothing.
void remove_side_files_on_ending_signals();

// Watches the file `path` of the directory `base` while it lives: an
// ending signal removes it. The directory must outlive the watch. A few
// files at most are watched at once; one beyond them is not.
class SideFileWatch {
 public:
  SideFileWatch(const Directory& base, const std::string& path);
  ~SideFileWatch();
  SideFileWatch(const SideFileWatch&) = delete;
  SideFileWatch& operator=(const SideFileWatch&) = delete;

 private:
  int slot_ = -1;
};

}  // namespace platform
