/*
 * Pins down how a number is laid out as text: right-aligned in a width that the caller gives or
 * the value carries, and replaced by asterisks over the full width when it does not fit. A table
 * runs format_number with default settings; further tests change the settings, push width and
 * decimals to extremes, and go through number_to_text, which takes width and decimals as values
 * and raises an error for the wrong kinds.
 */
#include "values/number_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>

#include "core/change_setting.h"
#include "core/error_codes.h"
#include "values/raising_services.h"
#include "values/subsystem_codes.h"

namespace values {
namespace {

using core::Value;
using testing_support::expect_one_error;
using testing_support::RaisingServices;

// Takes the decimals before the width, the reverse of Value::decimal, so that most rows can leave
// the width at 10.
Value dec(double d, int decimals, int width = 10) { return Value::decimal(d, width, decimals); }
std::string blanks(std::size_t n) { return std::string(n, ' '); }

struct Case {
  const char* name;
  Value number;
  // No value means the argument was not given, which differs from 0: a missing width selects the
  // number's own width, while 0 selects 10.
  std::optional<std::int64_t> width;
  std::optional<std::int64_t> decimals;
  std::string expected;
};

TEST(NumberToText, LayoutSteps) {
  // A number's own width counts the places before the decimal point: width 10 with 2 decimals
  // makes 10 + 1 + 2 = 13 characters, as for 3.5 and for infinity. A width given by the caller is
  // the whole length, so 5 in width 6 with 2 decimals is two blanks and 5.00. Decimals given alone
  // are taken out of the own width, so the text for 5 stays 10 long.
  const Case cases[] = {
      // The report's counter in width 5.
      {"counter 0", Value::whole(0), 5, std::nullopt, "    0"},
      {"counter 123", Value::whole(123), 5, std::nullopt, "  123"},
      {"counter 99999", Value::whole(99999), 5, std::nullopt, "99999"},
      {"counter 100000", Value::whole(100000), 5, std::nullopt, "*****"},
      // Own width and decimals.
      {"own width", Value::whole(5), std::nullopt, std::nullopt, blanks(9) + "5"},
      {"own width 20", Value::whole(1000000000), std::nullopt, std::nullopt,
       blanks(10) + "1000000000"},
      {"own width above 90", Value::integer(5, 200), std::nullopt, std::nullopt, blanks(89) + "5"},
      {"own decimals", dec(3.5, 2), std::nullopt, std::nullopt, blanks(9) + "3.50"},
      // Width and decimals given.
      {"width 0 means 10", Value::whole(5), 0, std::nullopt, blanks(9) + "5"},
      {"negative width means 10", Value::whole(5), -3, std::nullopt, blanks(9) + "5"},
      {"width drops own decimals", dec(3.75, 2), 3, std::nullopt, "  4"},
      {"negative decimals are 0", dec(3.25, 2), 4, -1, "   3"},
      {"decimals 0 change nothing", dec(1.25, 2), std::nullopt, 0, blanks(9) + "1.25"},
      {"decimals take from the width", Value::whole(5), 6, 2, "  5.00"},
      {"decimals without width take from own", Value::whole(5), std::nullopt, 2,
       blanks(6) + "5.00"},
      {"width not above decimals + 1", Value::whole(5), 2, 1, "**"},
      {"width 0 with decimals", Value::whole(5), 0, 12, std::string(10, '*')},
      {"pi in width 6 with 2 decimals", dec(3.14159, 5), 6, 2, "  3.14"},
      {"-5 in width 2", Value::whole(-5), 2, std::nullopt, "-5"},
      {"-10 in width 2", Value::whole(-10), 2, std::nullopt, "**"},
      {"no room with decimals", dec(123.5, 1), 4, 1, "****"},
      // Rounding half away from zero at the last decimal shown.
      {"2.5 up", dec(2.5, 1), 3, std::nullopt, "  3"},
      {"-2.5 away from zero", dec(-2.5, 1), 3, std::nullopt, " -3"},
      {"0.125 up", dec(0.125, 3), 5, 2, " 0.13"},
      {"-0.125 away from zero", dec(-0.125, 3), 5, 2, "-0.13"},
      {"1.005 as written", dec(1.005, 3), 6, 2, "  1.01"},
      {"9.995 carries", dec(9.995, 3), 6, 2, " 10.00"},
      {"0.4 rounds to 0 with no sign", dec(-0.4, 1), 3, std::nullopt, "  0"},
      {"-0.004 no sign", dec(-0.004, 3), 5, 2, " 0.00"},
      {"small value", dec(0.05, 2), 4, 1, " 0.1"},
      // At most 16 significant digits.
      {"one third", dec(1.0 / 3.0, 2), 22, 20, "0.33333333333333330000"},
      {"0.1", dec(0.1, 1), 25, 20, blanks(3) + "0.10000000000000000000"},
      {"large decimal", dec(123456789012345678.0, 0, 20), std::nullopt, std::nullopt,
       "  123456789012345700"},
      {"too large for width 20", dec(1e20, 0, 20), std::nullopt, std::nullopt,
       std::string(20, '*')},
      // Whole numbers are exact.
      {"INT64_MAX", Value::whole(INT64_MAX), std::nullopt, std::nullopt, " 9223372036854775807"},
      {"INT64_MIN", Value::whole(INT64_MIN), std::nullopt, std::nullopt, "-9223372036854775808"},
      {"not finite", dec(std::numeric_limits<double>::infinity(), 2), std::nullopt, std::nullopt,
       std::string(13, '*')},
      {"not a number", dec(std::nan(""), 0), 4, std::nullopt, "****"},
  };
  // The row for 1.005 expects 1.01 although the nearest double lies slightly below 1.005, so
  // rounding has to work on the decimal digits as written and not on the binary value.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    core::Settings settings;
    EXPECT_EQ(format_number(settings, c.number, c.width, c.decimals), c.expected);
  }
}

TEST(NumberToText, FixedShowsTheDecimalsSetting) {
  RaisingServices s;
  core::change_setting(s, core::setting::fixed, Value::logical(true));
  core::change_setting(s, core::setting::decimals, Value::whole(3));
  // The decimals setting replaces the number's own decimals and lengthens the text: 10 + 1 + 3 =
  // 14 characters.
  EXPECT_EQ(format_number(s.settings, Value::whole(5)), blanks(9) + "5.000");
  EXPECT_EQ(format_number(s.settings, dec(1.5, 1)), blanks(9) + "1.500");
  // A width given by the caller wins over the fixed setting, and format_number_as_is takes no
  // settings at all.
  EXPECT_EQ(format_number(s.settings, Value::whole(5), 3), "  5");
  EXPECT_EQ(format_number_as_is(Value::whole(5)), blanks(9) + "5");
}

TEST(NumberToText, WildLayoutsAreHeld) {
  core::Settings settings;
  // The width asked for is 2^40 characters; the limit keeps such a request from becoming an
  // allocation of that size.
  EXPECT_EQ(format_number(settings, Value::whole(5), std::int64_t{1} << 40).size(),
            static_cast<std::size_t>(kMaxLayout));
  // Adding 1 to INT64_MAX overflows, so a comparison of the width with decimals + 1 needs the
  // decimals limited first.
  EXPECT_EQ(format_number(settings, Value::whole(5), 10, INT64_MAX), std::string(10, '*'));
}

TEST(NumberToText, ServiceTakesValuesAndRaises1099) {
  RaisingServices s;
  // The width 5.9 is cut to 5, which leaves two blanks before 123.
  EXPECT_EQ(number_to_text(s.settings, s.errors, Value::whole(123), Value::decimal(5.9, 10, 1)),
            Value::text("  123"));
  EXPECT_TRUE(s.raised.empty());
  struct Bad {
    const char* name;
    Value number;
    std::optional<Value> width;
    std::optional<Value> decimals;
    // Arguments the error must carry. When decimals come without a width, nil holds the place of
    // the width so that the decimals stay third.
    core::ValueList args;
  };
  const Bad cases[] = {
      {"text", Value::text("5"), std::nullopt, std::nullopt, {Value::text("5")}},
      {"width text", Value::whole(5), Value::text("x"), std::nullopt,
       {Value::whole(5), Value::text("x")}},
      {"decimals nil", Value::whole(5), Value::whole(4), Value(),
       {Value::whole(5), Value::whole(4), Value()}},
      {"decimals without width", Value::whole(5), std::nullopt, Value::text("x"),
       {Value::whole(5), Value(), Value::text("x")}},
  };
  for (const Bad& c : cases) {
    SCOPED_TRACE(c.name);
    RaisingServices r;
    EXPECT_EQ(number_to_text(r.settings, r.errors, c.number, c.width, c.decimals), r.answer);
    expect_one_error(
        r.raised, {core::kArgumentError, kNumberToTextArgumentSubcode, "number_to_text", c.args});
  }
}

}  // namespace
}  // namespace values
