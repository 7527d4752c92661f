// VariableRuntime: the runtime core with the variable store above it,
// built and wired in one place. The store keeps the private variables of
// the routines, and the hooks given answer for the errors and the stops.
//
// tables::TableRuntime adds the work areas, process::Runtime the console
// and the error path; a test of this floor builds one of its own.
#pragma once

#include "core/services.h"
#include "variables/variable_store.h"

namespace variables {

class VariableRuntime {
 public:
  // The hooks that answer when something goes wrong: `on_error` handles
  // every runtime error (none: one is installed later by handle_errors,
  // and an error before that stops the process); `on_stop` takes a stop of
  // the process instead of letting it end (none: a stop ends the process).
  explicit VariableRuntime(core::ErrorHandler on_error = {},
                           core::Unrecoverable::Interception on_stop = {});
  ~VariableRuntime();
  VariableRuntime(const VariableRuntime&) = delete;
  VariableRuntime& operator=(const VariableRuntime&) = delete;

  // Makes `handler` answer every runtime error from now on.
  void handle_errors(core::ErrorHandler handler);

  core::Services core;
  VariableStore variables{core.errors};
};

}  // namespace variables
