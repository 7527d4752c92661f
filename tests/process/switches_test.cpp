/*
 * Checks how Switches splits the command line and looks a name up, first there and then in the
 * environment lists. Names match in either case.
 */
#include "process/switches.h"

#include <gtest/gtest.h>

namespace process {
namespace {

TEST(Switches, CommandLineSwitchesAreKeptFromMain) {
  Switches s({"//INFO", "/INFO", "a", "//gt:std", "//F:20"}, nullptr, nullptr);
  // Only words with two slashes are taken out; /INFO stays with the program, in its order.
  EXPECT_EQ(s.program_arguments(), (std::vector<std::string>{"/INFO", "a"}));
  EXPECT_EQ(s.find("INFO"), "");
  EXPECT_EQ(s.find("GT"), "std");
  EXPECT_EQ(s.find("f"), "20");
  EXPECT_FALSE(s.has("NOALERT"));
}

TEST(Switches, EnvironmentListsWhenTheCommandLineLacksTheName) {
  struct Case {
    const char* tessara;
    const char* morvane;
    const char* name;
    std::optional<std::string> value;
  };
  // Semicolon, comma and tab all separate entries, the slashes are optional here, and GTstd gives
  // std without a colon.
  const Case cases[] = {
      {"//NOALERT", nullptr, "NOALERT", ""},
      {"INFO;GT:term,//F:9\tSTDERR:2", nullptr, "GT", "term"},
      {"INFO;GT:term,//F:9\tSTDERR:2", nullptr, "STDERR", "2"},
      {"", "NOALERT", "NOALERT", ""},
      {nullptr, "GTstd", "GT", "std"},
      {"INFO", "NOALERT", "NOALERT", std::nullopt},  // MORVANE only when TESSARA is empty
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Switches s({}, c.tessara, c.morvane);
    EXPECT_EQ(s.find(c.name), c.value);
  }
  // With GT in both places, the command line's std wins over term.
  Switches both({"//GT:std"}, "GT:term", nullptr);
  EXPECT_EQ(both.find("GT"), "std");
}

}  // namespace
}  // namespace process
