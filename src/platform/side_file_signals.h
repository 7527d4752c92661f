// Side files that an ending signal takes away with it. A file written
// beside the one it replaces must not outlive a run that a signal ends:
// the signal removes it, then ends the process as it would have.
#pragma once

#include <string>

#include "platform/directory.h"

namespace platform {

// From now on SIGINT, SIGTERM, SIGHUP and SIGQUIT first remove every side
// file watched (SideFileWatch), then end the process as they would have;
// and a write past the file size limit fails (the OS error for a file too
// large) instead of ending the process with SIGXFSZ. Call it once, early.
// On Windows, which has none of these signals, it does nothing.
void remove_side_files_on_ending_signals();

// The ending signals wait while this lives; one that comes meanwhile is
// delivered when it ends. Creating a side file and watching it, or
// committing it and no longer watching it, are done under one, so that no
// signal sees the file unwatched.
class EndingSignalsHeld {
 public:
  EndingSignalsHeld();
  ~EndingSignalsHeld();
  EndingSignalsHeld(const EndingSignalsHeld&) = delete;
  EndingSignalsHeld& operator=(const EndingSignalsHeld&) = delete;

 private:
  unsigned held_before_ = 0;  // the ending signals that were held already, one bit each
};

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
