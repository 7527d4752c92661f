// TableRuntime: the runtime core, the variable store and the work areas
// with the standard table drivers, built and wired in one place. The store
// reads a field of the current area before a variable of the same name.
//
// process::Runtime adds the console and the error path above it; the
// companion command, the tests of the tables, the benchmarks and the fuzz
// targets build one with their own hooks.
#pragma once

#include "tables/work_areas.h"
#include "variables/variable_runtime.h"

namespace tables {

class TableRuntime : public variables::VariableRuntime {
 public:
  // The hooks are VariableRuntime's. A driver that fails to register stops
  // the process (through `on_stop`, when one is given).
  explicit TableRuntime(core::ErrorHandler on_error = {},
                        core::Unrecoverable::Interception on_stop = {});
  ~TableRuntime();

  // Back to the runtime as built, so that one runtime serves many runs of
  // a program's steps (an installation each) and none leaves anything for
  // the next: the tables closed, the variables and names gone, the
  // settings at their defaults, no quit pending, no error noted. The
  // drivers, the wiring and the hooks stay, which is what building anew
  // would cost. Only between runs: no routine may be running. Giving back
  // the storage a large run grew may want memory; when it throws
  // std::bad_alloc, the runtime is to be let go.
  void start_afresh();

  WorkAreas work_areas{core, variables.names()};
};

}  // namespace tables
