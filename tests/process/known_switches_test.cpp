/*
 * Checks how raw switches become the fields of SwitchChoices, and that the help text describes the
 * same switches in an aligned layout. Arguments and an environment list go through Switches first,
 * and read_switch_choices then works from that object.
 */
#include "process/known_switches.h"

#include <gtest/gtest.h>

#include <sstream>

namespace process {
namespace {

TEST(KnownSwitches, EachIsReadOnceFromTheCommandLineOrTheEnvironment) {
  struct Case {
    std::vector<std::string> arguments;
    const char* tessara;
    std::optional<std::string> driver;
    bool no_alert;
    bool info;
    bool build;
    // An absent switch gives nullopt, while //STDERR without a value gives an empty string.
    std::optional<std::string> error_output;
  };
  // In the fourth row //GT:term beats the environment's GT:std, yet NOALERT and INFO still come
  // from the environment. The last row shows that command line words need both slashes.
  const Case cases[] = {
      {{}, nullptr, std::nullopt, false, false, false, std::nullopt},
      {{"//gt:std", "//info", "//Build", "//STDERR:3"}, nullptr, "std", false, true, true, "3"},
      {{"//NOALERT", "//STDERR"}, nullptr, std::nullopt, true, false, false, ""},
      {{"//GT:term"}, "GT:std;NOALERT,INFO", "term", true, true, false, std::nullopt},
      {{"INFO", "/NOALERT"}, nullptr, std::nullopt, false, false, false, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.arguments));
    SwitchChoices chosen = read_switch_choices(Switches(c.arguments, c.tessara, nullptr));
    EXPECT_EQ(chosen.driver, c.driver);
    EXPECT_EQ(chosen.no_alert, c.no_alert);
    EXPECT_EQ(chosen.info, c.info);
    EXPECT_EQ(chosen.build, c.build);
    EXPECT_EQ(chosen.error_output, c.error_output);
  }
}

// Every switch read is told in the help, with its meaning in one column.
TEST(KnownSwitches, TheHelpGivesEverySwitchALineOfItsOwn) {
  const std::string help = switches_help();
  for (const char* written : {"//GT:term ", "//GT:std ", "//NOALERT ", "//INFO ", "//BUILD ",
                              "//STDERR:n "}) {
    EXPECT_NE(help.find(std::string("  ") + written), std::string::npos) << written;
  }
  std::istringstream lines(help);
  for (std::string line; std::getline(lines, line);) {
    // The search from column 2 skips the indent and finds the blank ending the switch, column 11
    // for //GT:term; the meaning must then start at column 17. An empty line fails too.
    EXPECT_EQ(line.find_first_not_of(' ', line.find(' ', 2)), 17u) << line;
  }
}

}  // namespace
}  // namespace process
