// Services: the lower half of every runtime, built in one place.
//
// It owns what every higher service shares: the directory the runtime
// works in, the settings, the call stack with the quit request, the
// unrecoverable stop, the error launcher and the error level. Each member is wired to the ones it needs as it is
// built, so a fresh Services is a working runtime core: a test of the
// floors below the variables declares one and installs its own handler.
// variables::VariableRuntime owns one and wires the variable store to it;
// tables::TableRuntime adds the work areas, process::Runtime the console
// and the error path.
#pragma once

#include "core/call_stack.h"
#include "core/error_launcher.h"
#include "core/settings.h"
#include "core/unrecoverable.h"
#include "platform/directory.h"

namespace core {

// The error level: 0 at start, the process's exit code at the end.
class ErrorLevel {
 public:
  int get() const { return level_; }
  // Returns the level before the call.
  int set(int level) {
    int previous = level_;
    level_ = level;
    return previous;
  }

 private:
  int level_ = 0;
};

class Services {
 public:
  Services() = default;
  Services(const Services&) = delete;
  Services& operator=(const Services&) = delete;

  // Back to the state as built, between two runs of a program's steps in
  // one process (no routine running): the settings at their defaults, no
  // quit pending, no error noted, the error level 0. The handlers and the
  // hooks stay.
  void start_afresh() {
    settings.restore_defaults();
    call_stack.clear_quit();
    errors.forget_last_error();
    error_level.set(0);
  }

  // Built in this order, each from the ones above it.
  //
  // Every file the services reach is named relative to the directory: the
  // working directory unless the owner hands over another (a reader of
  // many installations, one after another), which then stays until it is
  // replaced.
  platform::Directory directory;
  Settings settings;
  CallStack call_stack;
  Unrecoverable unrecoverable{call_stack, directory};
  ErrorLauncher errors{call_stack, settings, unrecoverable};
  ErrorLevel error_level;
};

}  // namespace core
