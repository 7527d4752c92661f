// What the program prints in place of the report when its one argument asks
// for help (--help, -h) or the version (--version, -V). Any other command
// line runs the report, which ignores arguments that are not switches.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace report {

// The usage or the version text, when `arguments` (the program's name left
// out) is exactly one of the four; else nothing.
std::optional<std::string> program_help(const std::vector<std::string>& arguments);

}  // namespace report
