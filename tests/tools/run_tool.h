// Runs the built quillmark-control and collects what it printed.
#pragma once

#include <string>
#include <vector>

#include "support/process_runner.h"

namespace tools_test {

using ToolRun = testing_support::ProcessRun;

// Runs the tool with `arguments` in `directory`; `environment` entries
// (NAME=VALUE) are added to the test's own environment.
inline ToolRun run_tool(const std::vector<std::string>& arguments, const std::string& directory,
                        const std::vector<std::string>& environment = {}) {
  return testing_support::run_program(QM_BINARY_DIR "/quillmark-control", arguments, directory,
                                      environment);
}

}  // namespace tools_test
