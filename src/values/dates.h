// Dates: day numbers and calendar dates, and the texts that show them.
//
// A date is a Julian day number (1 January 2000 is day 2451545) in the
// proleptic Gregorian calendar; day 0 is the empty date. A timestamp adds
// the milliseconds of the day.
#pragma once

#include <cstdint>
#include <string>

#include "core/settings.h"
#include "core/value.h"

namespace values {

inline constexpr std::int32_t kEmptyDate = 0;
inline constexpr std::int32_t kMillisPerDay = 86400000;

struct CalendarDate {
  std::int64_t year = 0;
  int month = 0;
  int day = 0;
};

std::int64_t day_number_from_date(std::int64_t year, int month, int day);
CalendarDate date_from_day_number(std::int64_t day_number);

// The date shown in a date format ("mm/dd/yy", "dd/mm/yyyy", ...): the first
// run of d gives the day, of m the month, of y the year; every other
// character is copied, letters upper-cased. Only the format's first ten
// characters count. The empty date shows the format with its d, m and y
// letters blanked.
std::string date_to_text(std::int32_t day_number, const std::string& format);
// The same in the DATE FORMAT setting; the value must be a date or timestamp.
std::string date_to_text(const core::Value& date, const core::Settings& settings);

// Year, month, day as eight digits (20000101); eight blanks for the empty date.
std::string date_digits(std::int32_t day_number);
// "hh:mm:ss.fff" on the 24-hour clock.
std::string time_of_day_text(std::int32_t millis);

}  // namespace values
