// The bash completion is a static file: its list of commands, and the
// options it offers after each, are held here against the table of
// commands the program dispatches through.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "support/test_support.h"
#include "tools/control_command.h"

namespace tools_test {
namespace {

TEST(CommandTable, TheCompletionOffersEveryCommandOfTheTableAndNoOther) {
  const std::string completion =
      testing_support::read_file(QM_SOURCE_DIR "/completion/quillmark-control");
  const std::regex commands_line(R"re(local commands="([^"]*)")re");
  std::smatch listed;
  ASSERT_TRUE(std::regex_search(completion, listed, commands_line));
  std::string expected;
  for (const tools::Command& command : tools::control_commands()) {
    expected += std::string(command.name) + " ";
    EXPECT_NE(completion.find(std::string("\n    ") + command.name + ") options="),
              std::string::npos)
        << command.name << " has no options in the completion";
  }
  EXPECT_EQ(listed[1].str(), expected + "help");
}

}  // namespace
}  // namespace tools_test
