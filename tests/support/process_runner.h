// Runs a built program as a child process and collects what it wrote.
#pragma once

#include <memory>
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

// A program of the tests' build (QM_FAULTS) run as run_program does, that
// stops itself at one call of the file layer (`pause`: "operation:n", the
// failure plan's SIGSTOP), so that a test can act at that exact moment and
// then let it go on. Standard output goes to a file, so that the program
// never waits for its reader meanwhile.
class PausedRun {
 public:
  PausedRun(const std::string& program, const std::vector<std::string>& arguments,
            const std::string& directory, std::vector<std::string> environment,
            const std::string& pause);
  ~PausedRun();  // a program still stopped is let go on and waited for
  PausedRun(const PausedRun&) = delete;
  PausedRun& operator=(const PausedRun&) = delete;

  // Whether the program stopped at the call; false when it ended first.
  bool paused() const { return paused_; }
  // Lets the program go on, and waits for its end.
  ProcessRun resume();

 private:
  class Capture;
  std::unique_ptr<Capture> capture_;
  int pid_ = -1;
  int status_ = 0;
  bool paused_ = false;
};

}  // namespace testing_support
