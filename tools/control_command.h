// The companion command: sets up and inspects the files of an installation.
// Its commands, their options and exit codes are in the table of commands
// (control_command.cpp), each with its own help text.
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
