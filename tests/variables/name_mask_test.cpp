/*
 * Checks how a mask becomes a regular expression and which names it then selects. A star stands
 * for any run of characters and a question mark for at most one, both between word boundaries and
 * without regard to case, and include false turns the choice round. A mask has to be compiled
 * before it may select.
 */
#include "variables/name_mask.h"

#include <gtest/gtest.h>

namespace variables {
namespace {

TEST(NameMask, PatternsAreBuiltCharacterByCharacter) {
  EXPECT_EQ(NameMask::pattern_for("NO*"), "(?i)\\bNO.*\\b");
  EXPECT_EQ(NameMask::pattern_for("*"), "(?i)\\b[^ ].*\\b");
  EXPECT_EQ(NameMask::pattern_for("A.B?*"), "(?i)\\bA\\.B.?.*\\b");
  EXPECT_EQ(NameMask::pattern_for("[X]+"), "(?i)\\b[X]+\\b");  // kept as they are
}

TEST(NameMask, SelectsNamesByMaskAndInclude) {
  const char* names[] = {"NO_HD", "NO_US1", "NOMEMP1001", "NUMEMP", "NVERSAO1",
                         "NUM",   "NO_HD1", "NO_HD12",    "no_hd",  "NUMEMP    "};
  struct Case {
    const char* mask;
    bool include;
    std::vector<std::string> selected;
  };
  // The boundaries keep NUM from selecting NUMEMP and NO_HD? from selecting NO_HD12, but the
  // spaces after NUMEMP form a boundary, so the padded name matches too.
  const Case cases[] = {
      {"NO*", true, {"NO_HD", "NO_US1", "NOMEMP1001", "NO_HD1", "NO_HD12", "no_hd"}},
      {"NUM", true, {"NUM"}},
      {"NUMEMP", true, {"NUMEMP", "NUMEMP    "}},
      {"*",
       true,
       {"NO_HD", "NO_US1", "NOMEMP1001", "NUMEMP", "NVERSAO1", "NUM", "NO_HD1", "NO_HD12", "no_hd",
        "NUMEMP    "}},
      {"NO_HD?", true, {"NO_HD", "NO_HD1", "no_hd"}},
      {"N*1", true, {"NO_US1", "NOMEMP1001", "NVERSAO1", "NO_HD1"}},
      {"NO*", false, {"NUMEMP", "NVERSAO1", "NUM", "NUMEMP    "}},
      {"*", false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mask);
    NameMask mask(c.mask);
    ASSERT_TRUE(mask.compiled());
    std::vector<std::string> selected;
    for (const char* name : names) {
      if (mask.selects(name, c.include)) selected.push_back(name);
    }
    EXPECT_EQ(selected, c.selected);
  }
}

TEST(NameMask, AMaskThatIsNoPatternDoesNotCompile) {
  // An open group, an open set and a closing bracket without its partner.
  for (const char* mask : {"(", "NO[", "*)"}) {
    EXPECT_FALSE(NameMask(mask).compiled()) << mask;
  }
}

}  // namespace
}  // namespace variables
