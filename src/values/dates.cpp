/*
 * Converts between day numbers and calendar dates and writes dates and times as text. Both
 * conversions count years from March, so that a leap day falls at the end of a year, and use
 * floor_div throughout. The text functions test for the empty date first, because day 0 would
 * otherwise convert like any other day, and then build their output from date_from_day_number and
 * last_digits.
 */
#include "values/dates.h"

#include <cstdlib>

#include "platform/ascii_case.h"

namespace values {
namespace {

constexpr std::size_t kFormatLength = 10;

// Rounds towards minus infinity where C++ division truncates: floor_div(-1, 4) is -1, not 0. Years
// before the calculation's starting point depend on this.
std::int64_t floor_div(std::int64_t a, std::int64_t b) {
  std::int64_t q = a / b;
  return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}

using platform::ascii_upper;

bool is_date_letter(char c) {
  char u = ascii_upper(c);
  return u == 'D' || u == 'M' || u == 'Y';
}

// The last `count` decimal digits of a non-negative number, zero-padded.
std::string last_digits(std::int64_t n, std::size_t count) {
  std::string digits(count, '0');
  std::uint64_t rest = static_cast<std::uint64_t>(n < 0 ? -n : n);
  // Stops after `count` digits, dropping higher ones: 2000 with count 2 gives "00".
  for (std::size_t i = count; i > 0 && rest > 0; --i, rest /= 10) {
    digits[i - 1] = static_cast<char>('0' + rest % 10);
  }
  return digits;
}

std::string blanked_format(const std::string& format) {
  std::string text = format;
  for (char& c : text) {
    if (is_date_letter(c)) c = ' ';
  }
  return text;
}

// The digits a run of one date letter gives; runs too short to give digits
// give none, and the letters beyond the digits are copied.
std::string run_digits(char letter, std::size_t run, const CalendarDate& date) {
  // A run of three y gives two digits, so 2000 shows as "00Y" once the caller has added the
  // leftover letter.
  if (run < 2) return {};
  switch (letter) {
    case 'D': return last_digits(date.day, 2);
    case 'M': return last_digits(date.month, 2);
    default: return last_digits(date.year, run >= 4 ? 4 : 2);
  }
}

}  // namespace

std::int64_t day_number_from_date(std::int64_t year, int month, int day) {
  // a is 1 for January and February, which then count as months 10 and 11 of the previous year;
  // March is month 0. For 1 January 2000: a = 1, y = 6799, m = 10, and the sum is 1 + 306 +
  // 2481635 + 1699 - 67 + 16 - 32045 = 2451545.
  std::int64_t a = floor_div(14 - month, 12);
  std::int64_t y = year + 4800 - a;
  std::int64_t m = month + 12 * a - 3;
  return day + floor_div(153 * m + 2, 5) + 365 * y + floor_div(y, 4) - floor_div(y, 100) +
         floor_div(y, 400) - 32045;
}

CalendarDate date_from_day_number(std::int64_t day_number) {
  std::int64_t a = day_number + 32044;
  // b counts centuries, d the years within the century and e the days since 1 March. Day 2451545
  // gives b = 67, d = 99, e = 306 and m = 10, which is 1 January 2000.
  std::int64_t b = floor_div(4 * a + 3, 146097);
  std::int64_t c = a - floor_div(146097 * b, 4);
  std::int64_t d = floor_div(4 * c + 3, 1461);
  std::int64_t e = c - floor_div(1461 * d, 4);
  std::int64_t m = floor_div(5 * e + 2, 153);
  CalendarDate date;
  date.day = static_cast<int>(e - floor_div(153 * m + 2, 5) + 1);
  date.month = static_cast<int>(m + 3 - 12 * floor_div(m, 10));
  date.year = 100 * b + d - 4800 + floor_div(m, 10);
  return date;
}

std::string date_to_text(std::int32_t day_number, const std::string& format) {
  std::string fmt = format.substr(0, kFormatLength);
  if (day_number == kEmptyDate) return blanked_format(fmt);
  CalendarDate date = date_from_day_number(day_number);
  std::string text;
  bool used[3] = {false, false, false};  // D, M, Y
  for (std::size_t i = 0; i < fmt.size();) {
    char letter = ascii_upper(fmt[i]);
    std::size_t run = 1;
    while (i + run < fmt.size() && ascii_upper(fmt[i + run]) == letter) ++run;
    i += run;
    int slot = letter == 'D' ? 0 : letter == 'M' ? 1 : letter == 'Y' ? 2 : -1;
    std::string digits;
    if (slot >= 0 && !used[slot]) {
      // Marked even when the run is too short for digits, so a later run of the same letter is
      // copied as letters too.
      used[slot] = true;
      digits = run_digits(letter, run, date);
    }
    text += digits;
    // run_digits never returns more characters than the run has, so this subtraction cannot wrap
    // and the text keeps the format's length.
    text.append(run - digits.size(), letter);
  }
  return text;
}

std::string date_to_text(const core::Value& date, const core::Settings& settings) {
  return date_to_text(date.day_number(), settings.text(core::setting::date_format));
}

std::string date_digits(std::int32_t day_number) {
  if (day_number == kEmptyDate) return std::string(8, ' ');
  CalendarDate date = date_from_day_number(day_number);
  return last_digits(date.year, 4) + last_digits(date.month, 2) + last_digits(date.day, 2);
}

std::string time_of_day_text(std::int32_t millis) {
  std::int64_t ms = millis;
  // 3723004 gives "01:02:03.004". The hour wraps at 24, so a full day of 86400000 shows as
  // midnight.
  return last_digits(ms / 3600000 % 24, 2) + ":" + last_digits(ms / 60000 % 60, 2) + ":" +
         last_digits(ms / 1000 % 60, 2) + "." + last_digits(ms % 1000, 3);
}

}  // namespace values
