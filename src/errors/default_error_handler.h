// The error handler installed at start-up.
//
// It settles a few errors without a word (zero divisor, a lock to retry,
// a file held by another process, an append lock); every other error is
// shown in an alert with the choices the record allows. "Retry" and
// "Default" go back to the raiser; "Quit" prints the message and the
// active routines, writes the error log, sets the error level to 1 and
// asks to quit.
#pragma once

#include <optional>
#include <string>

#include "console/console.h"
#include "core/services.h"
#include "errors/alert_box.h"
#include "errors/error_log_sources.h"
#include "tables/work_areas.h"

namespace errors {

// The runtime core and the upper services the handler works through.
struct HandlerServices {
  core::Services& core;
  console::Console& console;
  tables::WorkAreas& work_areas;
  Alert& alert;
  ErrorLogSources& log_sources;
};

// The handler's own name on the call stack, which its re-entrance guard
// looks for among its callers.
inline constexpr const char* kHandlerName = "default_error_handler";
// The routine that the launcher calls and that calls the handler.
inline constexpr const char* kInstalledHandlerName = "error_handler";

core::Value default_error_handler(HandlerServices& services, core::RuntimeError& error);

// The answer to an error the handler settles without a word (a zero
// divisor, a lock to retry, a file held by another process, an append
// lock), with what settling it sets in the work areas; nothing for an
// error it shows and ends the program with.
std::optional<core::Value> settled_silently(tables::WorkAreas& work_areas,
                                            const core::RuntimeError& error);

// The hook that has the launcher call default_error_handler for every
// error, in an activation of its own.
core::ErrorHandler default_handler_hook(HandlerServices& services);

}  // namespace errors
