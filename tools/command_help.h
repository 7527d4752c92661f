// The companion command's help: the whole command's, and each command's own
// (what "COMMAND --help" and "help COMMAND" print). Every line fits in 80
// columns.
#pragma once

#include <optional>
#include <string>

namespace tools {

// The help of the whole command: the commands, what they share, the exit
// status.
std::string general_help();

// The help of one command, or nothing when there is no such command.
std::optional<std::string> command_help(const std::string& command);

}  // namespace tools
