// The trace entry that the error handler leaves when it fails while
// handling an error: where it ran, who called it, and the values it was
// given.
#pragma once

#include "core/call_stack.h"
#include "core/settings.h"
#include "core/value.h"
#include "platform/directory.h"

namespace errors {

// With TRACE on, appends to the TRACEFILE file of `directory` (created when
// missing):
//   with TRACESTACK above 0, "[module->routine] (line)" for the innermost
//   routine of the stack (the caller of this function); with TRACESTACK
//   above 1 and a caller of that routine, " Called from: " and then one line
//   per caller outwards, 30 blanks + "module->routine(line)";
//   "Type: X >>>text<<<" for each value;
//   an empty line.
// Lines end with carriage return and line feed. Failures are not reported:
// the trace is written while an error is already being handled.
void write_trace_entry(const platform::Directory& directory, const core::Settings& settings,
                       const core::CallStack& stack, const core::ValueList& values);

}  // namespace errors
