// Runs the built quillmark-control and collects what it printed.
#pragma once

#include <string>
#include <vector>

namespace tools_test {

struct ToolRun {
  int exit_code = -1;
  std::string out;
  std::string err;
};

// Runs the tool with `arguments` in `directory`; `environment` entries
// (NAME=VALUE) are added to the test's own environment.
ToolRun run_tool(const std::vector<std::string>& arguments, const std::string& directory,
                 const std::vector<std::string>& environment = {});

}  // namespace tools_test
