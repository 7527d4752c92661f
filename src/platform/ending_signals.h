// The one handler of the signals that end a program (SIGINT, SIGTERM,
// SIGHUP, SIGQUIT) and the actions it runs before the process ends.
//
// Each part that must leave something in order when a signal ends the
// process (a terminal given back, a side file removed, a progress line
// erased) adds its action and takes it out again by the token it got, in
// any order. The handler runs the actions present, the last added first,
// then ends the process as the signal would have without it. The handler
// is put in with the first action and taken out with the last; a signal
// that was ignored then (a program started in the background, or by a
// service that ignores SIGINT) stays ignored.
//
// An action runs in a signal handler: it calls only async-signal-safe
// functions and reads only process-wide state set up before it was added.
// What the handler reads is the one process-wide state here. On Windows,
// which has none of these signals, nothing runs.
#pragma once

namespace platform {

using EndingAction = void (*)();

// Adds `action` to the handler's actions for as long as it lives. A few
// actions at most are present at once; one beyond them is not added.
class OnEndingSignal {
 public:
  explicit OnEndingSignal(EndingAction action);
  ~OnEndingSignal();
  OnEndingSignal(const OnEndingSignal&) = delete;
  OnEndingSignal& operator=(const OnEndingSignal&) = delete;

 private:
  int slot_ = -1;
};

// An ending signal that comes while this lives ends the process when it
// ends: what is written meanwhile is written whole. A second one does not
// wait, for a write that never ends. They nest.
class WholeWrite {
 public:
  WholeWrite();
  ~WholeWrite();
  WholeWrite(const WholeWrite&) = delete;
  WholeWrite& operator=(const WholeWrite&) = delete;
};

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

// Ends the process as SIGHUP does, for a terminal that has hung up: the
// actions run, and the process dies of SIGHUP even where the signal is
// ignored or held, since nothing can come of going on.
[[noreturn]] void end_as_on_hang_up();

}  // namespace platform
