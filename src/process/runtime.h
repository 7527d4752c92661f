// Runtime: the services of one process, owned in one place.
//
// main builds the one real runtime; a test builds as many as it likes.
// Services receive what they need by reference, never the whole Runtime.
// The table runtime below it (core, variable store, work areas with their
// drivers) comes first; the members are built in the order start-up needs
// them and torn down in reverse.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/console_driver.h"
#include "errors/alert_box.h"
#include "errors/default_error_handler.h"
#include "errors/runtime_log_sources.h"
#include "process/switches.h"
#include "tables/table_runtime.h"

namespace process {

// Its error handler is the default one, installed by start-up once the
// console runs.
class Runtime : public tables::TableRuntime {
 public:
  // Start-up starts the console on `driver`; without one, on the driver
  // the "GT" switch names (or the one that suits the terminal). A test
  // hands in the memory driver.
  explicit Runtime(Switches switches, std::string program_name = "quillmark",
                   std::unique_ptr<console::ConsoleDriver> driver = nullptr);

  // The driver given to the constructor, the first time; nothing after.
  std::unique_ptr<console::ConsoleDriver> take_console_driver() { return std::move(driver_); }

  Switches switches;
  std::string program_name;  // the first item of the command line
  console::Console console{core.settings};
  errors::Alert alert{console, core.settings, [this] { return switches.has("NOALERT"); }};
  errors::RuntimeLogSources log_sources{console, work_areas, program_name};
  errors::HandlerServices handler_services{core, console, work_areas, alert, log_sources};

 private:
  std::unique_ptr<console::ConsoleDriver> driver_;
};

}  // namespace process
