#include <cstdio>
#include <string>
#include <vector>

#include "platform/os_error.h"
#include "platform/standard_streams.h"
#include "platform/terminal_io.h"
#include "process/startup.h"
#include "report/program_help.h"
#include "report/report.h"
#include "steps/report_module.h"

namespace {


// The help or the version on standard output: a reader that has gone
// takes nothing away from the answer; any other failure is one.
int write_help(const std::string& help) {
  const std::uint16_t failure = platform::write_all_telling(platform::kStandardOutput, help);
  if (failure == 0 || failure == platform::kBrokenPipe) return 0;
  const std::string reason = platform::os_error_text(failure);
  std::fprintf(stderr, "quillmark: cannot write to standard output: %s\n", reason.c_str());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  // Before any output, the help included: a reader that has gone ends no
  // run, its output is only dropped.
  platform::ignore_broken_pipes();
  std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
  if (std::optional<std::string> help = report::program_help(arguments)) return write_help(*help);
  return process::start(argc, argv, steps::kEntryName, steps::kModuleName, report::MAIN);
}
