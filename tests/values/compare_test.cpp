/*
 * Checks three-way comparison, which yields -1, 0 or 1, for text and for numbers. Text goes
 * through a table with the exact flag passed in, then through a settings object whose flag changes
 * between two calls. Numbers are compared whole with whole and whole with decimal.
 */
#include "values/compare.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "core/change_setting.h"
#include "values/raising_services.h"

namespace values {
namespace {

struct TextCase {
  std::string a;
  std::string b;
  int loose;  // EXACT off
  int exact;  // EXACT on
};

TEST(CompareText, PrefixRuleAndExactComparison) {
  // With EXACT off, the comparison ends where b ends, so operand order matters: "UE" against "U"
  // gives 0, but "U" against "UE" gives -1. The explicit length 2 keeps the NUL byte, which a
  // plain literal would lose.
  const TextCase cases[] = {
      {"U", "U", 0, 0},
      {"UE", "U", 0, 1},
      {"UI", "U", 0, 1},
      {"U", "UE", -1, -1},
      {"abc", "", 0, 1},
      {"", "abc", -1, -1},
      {"", "", 0, 0},
      {"a", "b", -1, -1},
      {"b", "a", 1, 1},
      {"\xE9", "a", 1, 1},  // bytes compare unsigned
      {"A  ", "A", 0, 0},   // exact: trailing blanks of the longer dropped
      {"A", "A  ", -1, 0},
      {"A x", "A", 0, 1},
      {"A\t", "A", 0, 1},   // only blanks are dropped
      {std::string("A\0", 2), "A", 0, 1},
      {"AB", std::string("A\0", 2), 1, 1},
  };
  for (const TextCase& c : cases) {
    SCOPED_TRACE("\"" + c.a + "\" vs \"" + c.b + "\"");
    EXPECT_EQ(compare_text(c.a, c.b, false), c.loose);
    EXPECT_EQ(compare_text(c.a, c.b, true), c.exact);
  }
}

TEST(CompareText, FollowsTheExactSetting) {
  testing_support::RaisingServices s;
  // The 0 also shows that EXACT starts off here.
  EXPECT_EQ(compare_text(s.settings, "UE", "U"), 0);
  core::change_setting(s, core::setting::exact, core::Value::logical(true));
  EXPECT_EQ(compare_text(s.settings, "UE", "U"), 1);
}

TEST(CompareNumbers, WholeNumbersIn64BitsOthersAsBinary64) {
  using core::Value;
  EXPECT_EQ(compare_numbers(Value::whole(1), Value::whole(2)), -1);
  EXPECT_EQ(compare_numbers(Value::whole(2), Value::whole(2)), 0);
  // Equal as binary64, different as 64-bit integers.
  EXPECT_EQ(compare_numbers(Value::whole(INT64_MAX), Value::whole(INT64_MAX - 1)), 1);
  EXPECT_EQ(compare_numbers(Value::whole(1), Value::decimal(1.0, 10, 2)), 0);
  // Cutting off the fraction would make this pair, and the next, equal.
  EXPECT_EQ(compare_numbers(Value::decimal(1.5, 10, 1), Value::whole(1)), 1);
  EXPECT_EQ(compare_numbers(Value::decimal(-0.5, 10, 1), Value::whole(0)), -1);
}

}  // namespace
}  // namespace values
