// The error log: one entry per error that ends the process, written by the
// default error handler after its console lines.
//
// The file is the ERRORLOG setting's name ("error.log" by default), in the
// current directory unless the name says otherwise. The entry is written to
// the side file "_error.log" beside the log, which then takes the log's
// place, so the directory holds the old log or the complete new one at every
// moment. Without append mode each entry replaces the file's contents; in
// append mode the old log is copied behind the entry first, so the newest
// entry comes first. A log that cannot be created is replaced by
// "error.log".
//
// The entry is text, every line ending in carriage return and line feed:
// a header; date, time, program, machine and runtime lines; the settings;
// the open work areas; the error record; the routines that were active;
// a copy of the characters on the screen.
#pragma once

#include <cstdint>
#include <string>

#include "core/error_log_files.h"
#include "core/runtime_error.h"
#include "core/services.h"
#include "errors/error_log_sources.h"

namespace errors {

using core::kDefaultErrorLog;
using core::kErrorLogSideFile;

// Whether the entry reached a file: the log, or the side file for an entry
// cut short. When it reached none, the log's name, the OS error code that
// stopped it (0 when no code tells it) and why in words (empty: the code's
// own words). When it reached the log, what the new log could not keep of
// the old one's rights, in words ("" when it kept them all).
struct LogOutcome {
  bool written = true;
  std::string name;
  std::uint16_t os_error = 0;
  std::string reason;
  std::string unkept;
};

// Writes one entry, as far as it can. When the free-space query fails, the
// error "BASE"/2018 is raised; when the handler does not answer default the
// entry stops there, incomplete, and stays in the side file.
LogOutcome write_error_log(const core::RuntimeError& error, ErrorLogSources& sources,
                           core::Services& core);

// The line on standard error that says the entry reached no file, or what
// the new log could not keep; "" when there is nothing to say.
std::string log_failure_line(const LogOutcome& outcome);

}  // namespace errors
