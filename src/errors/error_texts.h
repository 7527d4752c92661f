// The texts that describe a RuntimeError: its one-line message and the
// list of its arguments, as the alert, the printed lines and the error log
// show them.
#pragma once

#include <string>

#include "core/runtime_error.h"

namespace errors {

// "Error" (severity above 1) or "Warning", a blank, SUBSYSTEM, "/",
// SUBCODE, two blanks, DESCRIPTION, then ": " and FILENAME, or when there
// is no file name ": " and OPERATION.
std::string error_message(const core::RuntimeError& error);

// For each element of ARGS, numbered from 1: " [" + the number in two
// characters + "] = Type: " + its type letter, and for a value that is not
// nil " Val: " + its text. Empty when there are no arguments.
std::string arguments_text(const core::RuntimeError& error);

// The line the handler prints when the error ends the program: the
// message, " Arguments: (" with the arguments and ")", then " (DOS Error n)"
// when the system gave a code.
std::string stop_line(const core::RuntimeError& error);

}  // namespace errors
