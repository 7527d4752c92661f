// The bash completion is a static file: its list of commands, and the
// options it offers after each, are held here against the table of
// commands the program dispatches through.
#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "support/process_runner.h"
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

// What the completion offers for the last of `words` (the words before it
// typed whole): bash splits "--format=js" at "=" into three words, as its
// default word breaks do. Only bash itself is needed.
std::vector<std::string> offered(const std::vector<std::string>& words) {
  const std::string script =
      "source '" QM_SOURCE_DIR "/completion/quillmark-control' || exit 9\n"
      "COMP_WORDS=(quillmark-control \"$@\"); COMP_CWORD=$#\n"
      "_quillmark_control; printf '%s\\n' \"${COMPREPLY[@]}\"";
  std::vector<std::string> arguments = {"--norc", "-c", script, "bash"};
  for (const std::string& word : words) {
    const std::size_t eq = word.find('=');
    if (word.rfind("--", 0) == 0 && eq != std::string::npos) {
      arguments.insert(arguments.end(), {word.substr(0, eq), "=", word.substr(eq + 1)});
    } else {
      arguments.push_back(word);
    }
  }
  const testing_support::ProcessRun run = testing_support::run_program("/bin/bash", arguments, "/");
  EXPECT_EQ(run.exit_code, 0) << run.err;
  std::vector<std::string> lines;
  std::istringstream in(run.out);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty()) lines.push_back(line);
  }
  std::sort(lines.begin(), lines.end());
  return lines;
}

TEST(CommandTable, TheCompletionOffersTheOptionsAndTheValuesOfTheFormat) {
  using Words = std::vector<std::string>;
  struct Case {
    Words words;
    Words offered;
  };
  const Case cases[] = {
      {{"inventory", "--j"}, {"--jobs", "--json"}},
      {{"inventory", "--format="}, {"csv", "json", "table", "tsv"}},
      {{"inventory", "--format=t"}, {"table", "tsv"}},
      {{"inventory", "-f", "c"}, {"csv"}},
      {{"inventory", "--format", ""}, {"csv", "json", "table", "tsv"}},
      {{"inventory", "-r", "--max"}, {"--max-depth"}},
      {{"inventory", "--one"}, {"--one-file-system"}},
      {{"inventory", "--exclude", ""}, {}},
      {{"inventory", "-j", ""}, {}},
      {{"list", "--"}, {"--bytes", "--help", "--long-names"}},
      {{"inv"}, {"inventory"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(offered(c.words), c.offered) << c.words.back();
  }
}

}  // namespace
}  // namespace tools_test
