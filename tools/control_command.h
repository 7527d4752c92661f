// The companion command: sets up and inspects the files of an installation.
//
//   quillmark-control write FILE [--force] [--long-names] [--raw] NAME[:KIND]=VALUE ...
//   quillmark-control list FILE [--long-names]
//   quillmark-control companies FILE [--force] [--count N] [--deleted N[,N...]] [NAME[|CITY] ...]
//
// Exit codes: 0 done, 1 a file could not be read or written, 2 a bad
// command line (the usage follows the message on the error stream).
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace tools {

// Runs one command; `arguments` leaves out the program's name.
int run_control_command(const std::vector<std::string>& arguments, std::ostream& out,
                        std::ostream& err);

// The text of --help.
std::string control_usage();

}  // namespace tools
