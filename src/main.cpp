#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/os_error.h"
#include "process/startup.h"
#include "report/program_help.h"
#include "report/report.h"

int main(int argc, char** argv) {
  std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
  if (std::optional<std::string> help = report::program_help(arguments)) {
    if (std::fputs(help->c_str(), stdout) >= 0 && std::fflush(stdout) == 0) return 0;
    std::string reason = platform::os_error_text(platform::os_error_code(errno));
    std::fprintf(stderr, "quillmark: cannot write to standard output: %s\n", reason.c_str());
    return 1;
  }
  return process::start(argc, argv, report::kEntryName, report::kModuleName, report::MAIN);
}
