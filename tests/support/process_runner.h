// Runs a built program as a child process and collects what it wrote.
#pragma once

#include <string>
#include <vector>

namespace testing_support {

struct ProcessRun {
  int exit_code = -1;  // -1 when the program did not end with exit()
  std::string out;     // standard output, read through a pipe
  std::string err;     // standard error
};

// Runs `program` with `arguments` in `directory`, standard input from
// /dev/null and standard output a pipe. The runtime-switch variables
// TESSARA and MORVANE and the locale's variables (LANG, LC_*) are left out
// of the environment, so a program runs in the C locale unless the test
// names one; `environment` entries (NAME=VALUE) are added.
ProcessRun run_program(const std::string& program, const std::vector<std::string>& arguments,
                       const std::string& directory,
                       const std::vector<std::string>& environment = {});

}  // namespace testing_support
