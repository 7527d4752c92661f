#include <cstdio>
#include <string>
#include <vector>

#include "process/startup.h"
#include "report/program_help.h"
#include "report/report.h"

int main(int argc, char** argv) {
  std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
  if (std::optional<std::string> help = report::program_help(arguments)) {
    bool written = std::fputs(help->c_str(), stdout) >= 0 && std::fflush(stdout) == 0;
    return written ? 0 : 1;
  }
  return process::start(argc, argv, "MAIN", report::kModuleName, report::MAIN);
}
