/*
 * Turns a command-line argument NAME[:KIND]=VALUE into a name and a typed value, and turns values
 * back into text for a listing. parse_assignment splits the argument, has checked_name normalise
 * the name and hands the rest to typed_value, which picks one parser by the kind letter; input
 * that a parser refuses leaves as a UsageError. The scrambling and the warnings both rest on the
 * table steps::kControlValues, which is searched by exact name, so names have to be normalised to
 * upper case before they get there.
 */
#include "tools/control/control_values.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "platform/ascii_case.h"
#include "steps/control_steps.h"
#include "tools/shared/shown_text.h"
#include "tools/shared/tool_failure.h"
#include "values/dates.h"

namespace tools {
namespace {

constexpr char kKindSeparator = ':';
constexpr char kValueSeparator = '=';
constexpr int kFirstYear = 1;
constexpr int kLastYear = 9999;
constexpr std::int32_t kMillisPerSecond = 1000;
constexpr std::int32_t kMillisPerMinute = 60 * kMillisPerSecond;
constexpr std::int32_t kMillisPerHour = 60 * kMillisPerMinute;

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Never returns, so logical_value and typed_value can end in a call to it without a return
// statement of their own.
[[noreturn]] void bad(std::string_view name, const std::string& what) {
  throw UsageError(shown_given(name) + ": " + what);
}

std::string checked_name(std::string_view name, std::size_t name_limit) {
  if (name.empty()) throw UsageError("a variable needs a name before \"=\"");
  // The test for an empty name has to come first, since name[0] is read here. This rule also
  // refuses a leading digit, which the loop below would let through.
  if (!platform::is_ascii_letter(name[0]) && name[0] != '_') bad(name, "a name begins with a letter or \"_\"");
  std::string upper;
  for (char c : name) {
    if (!platform::is_ascii_letter(c) && !is_digit(c) && c != '_') {
      bad(name, "a name holds only letters, digits and \"_\"");
    }
    upper += platform::ascii_upper(c);
  }
  // Measured after the character check, so an overlong name with a bad character is reported for
  // the character. The hint about --long-names is added only while the limit is below 63, when the
  // option could still help.
  if (upper.size() > name_limit) {
    bad(name, "a name has at most " + std::to_string(name_limit) + " characters" +
                  (name_limit < 63 ? " (63 with --long-names)" : ""));
  }
  return upper;
}

// True for a non-empty run of digits.
bool all_digits(std::string_view text) {
  if (text.empty()) return false;
  for (char c : text) {
    if (!is_digit(c)) return false;
  }
  return true;
}

// Width and decimals come from the way the number is written, not from its value. "-12.50" splits
// into whole "12" and fraction "50"; the width is 6 - (2 + 1) = 3, sign included, and there are 2
// decimals.
core::Value number_value(std::string_view name, std::string_view text) {
  std::string_view unsigned_part = text.substr(text.starts_with('-') ? 1 : 0);
  std::size_t point = unsigned_part.find('.');
  std::string_view whole = unsigned_part.substr(0, point);
  std::string_view fraction =
      point == std::string_view::npos ? std::string_view() : unsigned_part.substr(point + 1);
  // all_digits is false for an empty run, so "-", ".5" and "12." are refused. The fraction is
  // tested only when there is a point, because "12" rightly has none.
  if (!all_digits(whole) || (point != std::string_view::npos && !all_digits(fraction))) {
    bad(name, "a number is written -?DIGITS[.DIGITS], not \"" + std::string(text) + "\"");
  }
  // Counts leading zeros too, but neither sign nor point. Within 15 digits a double holds every
  // whole number exactly, which the cast to 64 bits below relies on.
  if (whole.size() + fraction.size() > kMostDigits) {
    bad(name, "a number has at most " + std::to_string(kMostDigits) + " digits");
  }
  int width = static_cast<int>(text.size() - (point == std::string_view::npos ? 0 : fraction.size() + 1));
  int decimals = static_cast<int>(fraction.size());
  // strtod needs a terminated string, which a string_view does not promise, hence the copy.
  double value = std::strtod(std::string(text).c_str(), nullptr);
  // The written form decides: "5.0" stays a decimal although its value is whole. Without a
  // fraction the size decides: 2147483647 becomes an integer, 2147483648 a long_int.
  if (decimals > 0) return core::Value::decimal(value, width, decimals);
  auto n = static_cast<std::int64_t>(value);
  if (n >= std::numeric_limits<std::int32_t>::min() && n <= std::numeric_limits<std::int32_t>::max()) {
    return core::Value::integer(static_cast<std::int32_t>(n), width);
  }
  return core::Value::long_int(n, width);
}

// A whole number of exactly `digits` digits at `at`, or -1.
int digits_at(std::string_view text, std::size_t at, std::size_t digits) {
  // Text that is too short gives -1 like a non-digit does, so callers can ask for any position
  // without checking the length first. Their range tests then reject the -1.
  if (at + digits > text.size()) return -1;
  int n = 0;
  for (std::size_t i = at; i < at + digits; ++i) {
    if (!is_digit(text[i])) return -1;
    n = n * 10 + (text[i] - '0');
  }
  return n;
}

// The day number of YYYY-MM-DD at the start of `text`, or nothing.
std::optional<std::int32_t> day_number_at(std::string_view text) {
  int year = digits_at(text, 0, 4);
  int month = digits_at(text, 5, 2);
  int day = digits_at(text, 8, 2);
  // The order matters: a day of 1 or more proves that the text has at least 10 characters, so
  // text[4] and text[7] are read only when they exist. Year 0000 is refused here.
  if (year < kFirstYear || year > kLastYear || month < 1 || month > 12 || day < 1 ||
      text[4] != '-' || text[7] != '-') {
    return std::nullopt;
  }
  // The range test above lets days up to 99 through. Converting to a day number and back finds the
  // days a month does not have, leap years included.
  std::int64_t number = values::day_number_from_date(year, month, day);
  values::CalendarDate back = values::date_from_day_number(number);
  // 2001-02-30 would come back as 2001-03-02.
  if (back.year != year || back.month != month || back.day != day) return std::nullopt;
  return static_cast<std::int32_t>(number);
}

constexpr std::size_t kDateLength = 10;

core::Value date_value(std::string_view name, std::string_view text) {
  if (text.empty()) return core::Value::date(values::kEmptyDate);
  // day_number_at looks only at the start of the text, so the exact length is required here;
  // otherwise "2000-12-14x" would pass as a date.
  std::optional<std::int32_t> day = text.size() == kDateLength ? day_number_at(text) : std::nullopt;
  if (!day) bad(name, "a date is written YYYY-MM-DD, not \"" + std::string(text) + "\"");
  return core::Value::date(*day);
}

// HH:MM[:SS[.mmm]] in milliseconds, or -1.
std::int32_t millis_of(std::string_view text) {
  int hours = digits_at(text, 0, 2);
  int minutes = digits_at(text, 3, 2);
  // The size is tested before text[2] is read. The three accepted forms have 5, 8 and 12
  // characters, and the two blocks below take the longer ones.
  if (text.size() < 5 || text[2] != ':' || hours < 0 || hours > 23 || minutes < 0 || minutes > 59) {
    return -1;
  }
  int seconds = 0;
  int millis = 0;
  if (text.size() > 5) {
    seconds = digits_at(text, 6, 2);
    if (text[5] != ':' || seconds < 0 || seconds > 59) return -1;
  }
  if (text.size() > 8) {
    millis = digits_at(text, 9, 3);
    if (text.size() != 12 || text[8] != '.' || millis < 0) return -1;
  }
  if (text.size() != 5 && text.size() != 8 && text.size() != 12) return -1;
  // "12:30:15.250" gives 43200000 + 1800000 + 15000 + 250 = 45015250. The largest result, for
  // 23:59:59.999, is 86399999, well inside 32 bits.
  return hours * kMillisPerHour + minutes * kMillisPerMinute + seconds * kMillisPerSecond + millis;
}

core::Value timestamp_value(std::string_view name, std::string_view text) {
  std::optional<std::int32_t> day = day_number_at(text);
  // Index 10 is the place just after the date. When the text ends there, `separated` is false and
  // neither that character nor the substr past it is touched.
  bool separated = text.size() > kDateLength && (text[kDateLength] == ' ' || text[kDateLength] == 'T');
  std::int32_t millis = separated ? millis_of(text.substr(kDateLength + 1)) : -1;
  // Unlike a date, a timestamp has no empty form: an empty text finds no day and ends here.
  if (!day || millis < 0) {
    bad(name, "a timestamp is written YYYY-MM-DD HH:MM[:SS[.mmm]], not \"" + std::string(text) + "\"");
  }
  return core::Value::timestamp(*day, millis);
}

core::Value logical_value(std::string_view name, std::string_view text) {
  std::string_view bare = text;
  // Strips the dots only as a pair around one character: ".T." becomes "T", while ".T" keeps its
  // length of 2 and is refused.
  if (bare.size() == 3 && bare.front() == '.' && bare.back() == '.') bare = bare.substr(1, 1);
  if (bare.size() == 1) {
    switch (bare[0]) {
      case 'T': case 't': case 'Y': case 'y': return core::Value::logical(true);
      case 'F': case 'f': case 'N': case 'n': return core::Value::logical(false);
      default: break;
    }
  }
  bad(name, "a logical is T or F (or Y, N), not \"" + std::string(text) + "\"");
}

core::Value text_value(std::string_view name, std::string_view text, TextEncoding given) {
  // The limit applies to the bytes the file will hold, so the conversion comes first. An "é" given
  // in UTF-8 counts as two bytes before it and one after.
  std::string stored = stored_text(text, given, name);
  if (stored.size() > kLongestText) {
    bad(name, "a text has at most " + std::to_string(kLongestText) + " bytes");
  }
  return core::Value::text(std::move(stored));
}

core::Value typed_value(std::string_view name, std::string_view kind, std::string_view text,
                        TextEncoding given) {
  // An empty kind, as in "NAME:=x", is refused here; the default C applies only when the colon is
  // missing too.
  if (kind.size() != 1) bad(name, "the kind is one of the letters C, N, D, T, L");
  switch (kind[0]) {
    case 'C': case 'c': return text_value(name, text, given);
    case 'N': case 'n': return number_value(name, text);
    case 'D': case 'd': return date_value(name, text);
    case 'T': case 't': return timestamp_value(name, text);
    case 'L': case 'l': return logical_value(name, text);
    default: bad(name, "the kind is one of the letters C, N, D, T, L");
  }
}

std::string iso_date(std::int32_t day_number) {
  if (day_number == values::kEmptyDate) return "";
  values::CalendarDate date = values::date_from_day_number(day_number);
  char text[32];
  std::snprintf(text, sizeof text, "%04lld-%02d-%02d", static_cast<long long>(date.year),
                date.month, date.day);
  return text;
}

std::string number_shown(const core::Value& value) {
  // Whole numbers are printed from their integer form and so need no rounding through a double.
  if (value.is_whole_number()) return std::to_string(value.as_whole());
  char text[400];
  std::snprintf(text, sizeof text, "%.*f", value.decimals(), value.as_double());
  return text;
}

}  // namespace

Assignment parse_assignment(std::string_view argument, std::size_t name_limit, TextEncoding given) {
  // Splits at the first "=", so a value may hold more of them: "A=x=y" gives A the text "x=y".
  std::size_t equals = argument.find(kValueSeparator);
  if (equals == std::string_view::npos) {
    throw UsageError("\"" + shown_given(argument) + "\": a variable is given as NAME[:KIND]=VALUE");
  }
  std::string_view left = argument.substr(0, equals);
  std::string_view text = argument.substr(equals + 1);
  // Searched only to the left of the "=", so the colons of a time such as "A:T=2000-12-14 10:30"
  // stay in the value. With two colons the kind becomes longer than one letter and typed_value
  // refuses it.
  std::size_t colon = left.find(kKindSeparator);
  std::string_view kind = colon == std::string_view::npos ? "C" : left.substr(colon + 1);
  std::string name = checked_name(left.substr(0, colon), name_limit);
  return {name, typed_value(name, kind, text, given)};
}

std::optional<steps::OffsetPair> scrambling_of(std::string_view name) {
  for (const steps::ControlValue& control : steps::kControlValues) {
    // A name found in the table can still give nothing, when the report reads it unscrambled.
    // Nothing therefore does not mean that the name is unknown.
    if (name == control.name) return control.scrambled;
  }
  return std::nullopt;
}

std::optional<std::string> kind_warning(const Assignment& variable) {
  // Searches the table itself, because scrambling_of cannot tell a plain control value from a name
  // the report does not read.
  bool read = false;
  for (const steps::ControlValue& control : steps::kControlValues) {
    read = read || variable.name == control.name;
  }
  if (!read || variable.value.is_text()) return std::nullopt;
  char letter = kind_letter(variable.value);
  std::string warning = variable.name + " is a " + kind_name(letter) + " (" + letter +
                        "); the report reads it as a text (C) and stops with an error";
  if (scrambling_of(variable.name)) warning += "; stored as given, not scrambled";
  return warning;
}

// Works in place and keeps no mark of what it changed: a second call would scramble the scrambled
// texts again, so call it once, before writing.
void scramble_texts(std::vector<Assignment>& variables) {
  for (Assignment& a : variables) {
    std::optional<steps::OffsetPair> pair = scrambling_of(a.name);
    if (pair && a.value.is_text()) {
      a.value = core::Value::text(steps::scramble(a.value.as_text(), *pair));
    }
  }
}

std::string shown_value(const core::Value& value, TextEncoding form) {
  switch (value.kind()) {
    case core::ValueKind::logical: return value.as_logical() ? "T" : "F";
    case core::ValueKind::date: return iso_date(value.day_number());
    case core::ValueKind::timestamp:
      return iso_date(value.day_number()) + " " + values::time_of_day_text(value.millis());
    default: break;
  }
  // Numbers come in several kinds (integer, long_int, decimal), so they are caught by this test
  // and not in the switch.
  if (value.is_number()) return number_shown(value);
  if (!value.is_text()) return "";
  return "\"" + shown_text(value.as_text(), form) + "\"";
}

std::string kind_name(char letter) {
  switch (letter) {
    case 'C': return "text";
    case 'N': return "number";
    case 'D': return "date";
    case 'T': return "timestamp";
    case 'L': return "logical";
    default: return "value of type " + std::string(1, letter);
  }
}

char kind_letter(const core::Value& value) {
  if (value.kind() == core::ValueKind::timestamp) return 'T';
  return type_letter(value)[0];
}

int shown_width(const core::Value& value) {
  if (value.is_number()) return value.width();
  // Counts stored bytes, without the quotes and escapes that shown_value adds.
  if (value.is_text()) return static_cast<int>(value.as_text().size());
  // Fixed at 10, also for the empty date, for which shown_value gives no text.
  if (value.kind() == core::ValueKind::date) return static_cast<int>(kDateLength);
  return static_cast<int>(shown_value(value).size());
}

}  // namespace tools
