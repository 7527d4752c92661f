/*
 * Checks the conversions between day numbers and calendar dates, and the texts made from day
 * numbers and from milliseconds of the day. The two conversions are tested as inverses of each
 * other, with fixed days anchoring the count. The text tests pass a format directly in one case
 * and take it from changed settings in another.
 */
#include "values/dates.h"

#include <gtest/gtest.h>

#include "core/change_setting.h"
#include "values/raising_services.h"

namespace values {
namespace {

constexpr std::int32_t kDay2000 = 2451545;  // 1 January 2000

TEST(Dates, DayNumbersAndCalendarDatesAgree) {
  EXPECT_EQ(day_number_from_date(2000, 1, 1), kDay2000);
  EXPECT_EQ(day_number_from_date(1970, 1, 1), 2440588);
  // 2000 is a leap year, so 29 February lies between the two dates and the difference is 2; 1900
  // divides by 100 but not by 400 and gives 1.
  EXPECT_EQ(day_number_from_date(2000, 3, 1) - day_number_from_date(2000, 2, 28), 2);
  EXPECT_EQ(day_number_from_date(1900, 3, 1) - day_number_from_date(1900, 2, 28), 1);
  // Every day over four centuries, and around the start of the count: the
  // calendar date of day n + 1 follows that of day n.
  for (std::int64_t n : {std::int64_t{-800}, std::int64_t{2305000}}) {
    CalendarDate previous = date_from_day_number(n);
    // 146097 days are one 400-year Gregorian cycle. The 800 more let the run that starts at -800
    // cover a whole cycle from day 0 to day 146096.
    for (std::int64_t day = n + 1; day < n + 146097 + 800; ++day) {
      CalendarDate d = date_from_day_number(day);
      ASSERT_EQ(day_number_from_date(d.year, d.month, d.day), day);
      bool next_in_month = d.year == previous.year && d.month == previous.month &&
                           d.day == previous.day + 1;
      // December gives 12 % 12 + 1 = 1, so 1 January is accepted after it.
      bool first_of_month = d.day == 1 && (d.month == previous.month % 12 + 1);
      ASSERT_TRUE(next_in_month || first_of_month) << day;
      previous = d;
    }
  }
}

TEST(DateToText, WalksTheFormat) {
  std::int32_t day = static_cast<std::int32_t>(day_number_from_date(2000, 12, 14));
  struct Case {
    const char* format;
    std::string expected;
  };
  const Case cases[] = {
      {"mm/dd/yy", "12/14/00"},
      {"dd/mm/yyyy", "14/12/2000"},
      {"YYYY-MM-DD", "2000-12-14"},
      {"dd.mm.yy x", "14.12.00 X"},        // other letters upper-cased
      {"dd-yy-dd", "14-00-DD"},            // a later run of the same letter
      {"ddd mmm", "14D 12M"},              // letters beyond the digits
      {"yyy", "00Y"},
      {"yyyyy", "2000Y"},
      {"d/m/y", "D/M/Y"},                  // single letters give no digits
      {"dd/mm/yyyy hh:mm", "14/12/2000"},  // the first ten characters
      {"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.format);
    EXPECT_EQ(date_to_text(day, c.format), c.expected);
  }
  // The empty date keeps the separators and turns the digits into blanks.
  EXPECT_EQ(date_to_text(kEmptyDate, "mm/dd/yy"), "  /  /  ");
  EXPECT_EQ(date_to_text(kEmptyDate, "DD.MM.YYYY"), "  .  .    ");
  EXPECT_EQ(date_to_text(kEmptyDate, "yyyy-mm-dd x"), "    -  -  ");
}

TEST(DateToText, FollowsTheDateFormatSetting) {
  testing_support::RaisingServices s;
  core::Value date = core::Value::date(kDay2000);
  EXPECT_EQ(date_to_text(date, s.settings), "01/01/00");
  core::change_setting(s, core::setting::date_format,
                       core::Value::text("dd/mm/yyyy"));
  EXPECT_EQ(date_to_text(date, s.settings), "01/01/2000");
}

TEST(Dates, DigitsAndTimeOfDay) {
  EXPECT_EQ(date_digits(kDay2000), "20000101");
  EXPECT_EQ(date_digits(kEmptyDate), "        ");
  EXPECT_EQ(time_of_day_text(0), "00:00:00.000");
  // 3723004 = 1 * 3600000 + 2 * 60000 + 3 * 1000 + 4.
  EXPECT_EQ(time_of_day_text(3723004), "01:02:03.004");
  EXPECT_EQ(time_of_day_text(kMillisPerDay - 1), "23:59:59.999");
}

}  // namespace
}  // namespace values
