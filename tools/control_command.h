// The companion command: sets up and inspects the files of an installation.
//
//   quillmark-control write FILE [--force] [--long-names] [--raw] [--bytes] NAME[:KIND]=VALUE ...
//   quillmark-control list FILE [--long-names] [--bytes]
//   quillmark-control companies FILE [--force] [--bytes] [--count N] [--deleted N[,N...]]
//                               [NAME[|CITY] ...]
//   quillmark-control inventory [--json] [--recursive] [--jobs N] DIR ...
//   quillmark-control help [COMMAND]      (also --help, after a command too)
//
// Texts follow the locale: in a UTF-8 locale, values given are converted
// to code page 850 and texts are shown as UTF-8 (--bytes takes and shows
// bytes instead).
//
// Exit codes: 0 done, 1 a file could not be read or written (inventory: an
// installation could not be read), 2 a bad command line (the message, then
// a line that points to --help, on the error stream).
#pragma once

#include <ostream>
#include <span>

#include "tools/shared/command.h"
#include "tools/shared/command_line.h"
#include "tools/shared/descriptor_stream.h"

namespace tools {

// The commands, in the order the general help lists them ("help" aside).
std::span<const Command> control_commands();

// Runs one command; `arguments` leaves out the program's name.
int run_control_command(Arguments arguments, DescriptorStream& out, DescriptorStream& err);

}  // namespace tools
