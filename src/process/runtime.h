// Runtime: the services of one process, owned in one place.
//
// main builds the one real runtime; a test builds as many as it likes.
// Services receive what they need by reference, never the whole Runtime.
// Members are built in the order start-up needs them and torn down in
// reverse.
#pragma once

#include <string>
#include <vector>

#include "console/console.h"
#include "core/services.h"
#include "errors/alert_box.h"
#include "errors/default_error_handler.h"
#include "errors/runtime_log_sources.h"
#include "process/switches.h"
#include "tables/work_areas.h"
#include "variables/variable_store.h"

namespace process {

class Runtime {
 public:
  explicit Runtime(Switches switches, std::string program_name = "quillmark");
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;

  Switches switches;
  std::string program_name;  // the first item of the command line
  // Settings, call stack, unrecoverable stop, error launcher, error level.
  core::Services core;
  console::Console console{core.settings};
  variables::VariableStore variables{core.errors};
  tables::WorkAreas work_areas{core, variables.names()};
  errors::Alert alert{console, core.settings, [this] { return switches.has("NOALERT"); }};
  errors::RuntimeLogSources log_sources{console, work_areas, program_name};
  errors::HandlerServices handler_services{core, console, work_areas, alert, log_sources};
};

}  // namespace process
