/*
 * Checks the rules that decide which directories a walk goes into: a glob matched against a whole
 * name, a filter by excluded names and depth, and a filter by file system. The glob cases stand
 * alone in a table, while the second test builds up one WalkOptions step by step, so each
 * expectation there depends on the fields set above it.
 */
#include "tools/inventory/walk_options.h"

#include <gtest/gtest.h>

namespace tools {
namespace {

TEST(WalkOptions, GlobsMatchWholeNamesAsTheShellDoes) {
  struct Case {
    const char* glob;
    const char* name;
    bool matches;
  };
  // A bracket that is never closed is plain text, so "[ab" matches itself; a "]" right after "["
  // belongs to the set.
  const Case cases[] = {
      {"proc", "proc", true},         {"proc", "Proc", false},
      {"proc", "procs", false},       {"*", "", true},
      {"*", "anything", true},        {".*", ".git", true},
      {".*", "git", false},           {"client-0?", "client-07", true},
      {"client-0?", "client-7", false}, {"*-old", "north-old", true},
      {"*-old", "north-old2", false}, {"a*b*c", "aXbYbZc", true},
      {"a*b*c", "aXbYbZ", false},     {"[a-c]x", "bx", true},
      {"[a-c]x", "dx", false},        {"[!a-c]x", "dx", true},
      {"[^a-c]x", "ax", false},       {"[]]", "]", true},
      {"[a-]", "-", true},            {"[", "[", true},
      {"[ab", "[ab", true},           {"\\*", "*", true},
      {"\\*", "x", false},            {"[\\]]", "]", true},
      {"?", "", false},               {"**x", "abx", true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(glob_matches(c.glob, c.name), c.matches) << c.glob << " on " << c.name;
  }
}

TEST(WalkOptions, TheWalkEntersWhatNoOptionLeavesOut) {
  WalkOptions options;
  EXPECT_TRUE(walk_enters(options, "proc", 40));
  options.excluded = {"proc", "*.bak"};
  options.max_depth = 2;
  // Depth 1 is within the limit, so the name alone refuses these two.
  EXPECT_FALSE(walk_enters(options, "proc", 1));
  EXPECT_FALSE(walk_enters(options, "north.bak", 1));
  // The limit is inclusive: with max_depth 2, depth 2 is entered and depth 3 is not.
  EXPECT_TRUE(walk_enters(options, "north", 2));
  EXPECT_FALSE(walk_enters(options, "north", 3));

  const platform::DirectoryIdentity folder{1, 2};
  const platform::DirectoryIdentity elsewhere{7, 2};
  EXPECT_TRUE(walk_keeps_to(options, folder, elsewhere));
  options.one_file_system = true;
  // The first number decides: {1, 9} shares the folder's 1 and is kept, {7, 2} shares just the 2
  // and is not.
  EXPECT_TRUE(walk_keeps_to(options, folder, {1, 9}));
  EXPECT_FALSE(walk_keeps_to(options, folder, elsewhere));
}

}  // namespace
}  // namespace tools
