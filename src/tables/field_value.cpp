/*
 * Turns the raw bytes of one field into a value, choosing the conversion by the field's kind. Text
 * kinds go through parse_number or the date digits; binary kinds are put together from
 * little-endian bytes and scaled by their decimals. Malformed text still gives a value, such as
 * zero or the empty date, while a binary field of unusable size gives nothing. No state is kept
 * between calls.
 */
#include "tables/field_value.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "values/dates.h"

namespace tables {
namespace {

constexpr int kWidestNumber = 99;

bool is_blank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// A display width outside 1 to 99 is replaced by the width a number made
// without one would get.
int usable_width(int width, double value) {
  if (width >= 1 && width <= kWidestNumber) return width;
  return core::long_width(value);
}

bool is_leap(int year) { return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0); }

// The month must be 1 to 12, as it indexes the table; day_number_from_digits tests it first.
int days_in_month(int year, int month) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && is_leap(year) ? 29 : kDays[month - 1];
}

int digits_value(std::string_view text) {
  int n = 0;
  for (char c : text) n = n * 10 + (c - '0');
  return n;
}

std::uint64_t unsigned_little_endian(Bytes b) {
  std::uint64_t v = 0;
  for (std::size_t i = b.size(); i-- > 0;) v = (v << 8) | b[i];
  return v;
}

// Needs at least one byte, because the last one holds the sign. FE FF gives 0xFFFE, which the
// extension turns into -2. Eight bytes fill the value already, and a shift by 64 would be
// undefined.
std::int64_t signed_little_endian(Bytes b) {
  std::uint64_t v = unsigned_little_endian(b);
  // Sign-extend from the field's width.
  if (b.size() < 8 && (b.back() & 0x80) != 0) v |= ~std::uint64_t{0} << (8 * b.size());
  return static_cast<std::int64_t>(v);
}

std::int32_t le32(Bytes b, std::size_t at) {
  return static_cast<std::int32_t>(signed_little_endian(b.subspan(at, 4)));
}

double le_double(Bytes b) {
  std::uint64_t bits = unsigned_little_endian(b.first(8));
  double d;
  std::memcpy(&d, &bits, sizeof d);
  return d;
}

// A stored 12345 with 4 decimals becomes 1.2345; without decimals the number stays whole and
// exact.
core::Value scaled_value(std::int64_t n, std::uint16_t decimals) {
  if (decimals == 0) return core::Value::whole(n);
  double d = static_cast<double>(n) / std::pow(10.0, decimals);
  return core::Value::decimal(d, core::long_width(d), decimals);
}

std::string_view as_text(Bytes b) {
  return {reinterpret_cast<const char*>(b.data()), b.size()};
}

}  // namespace

// Stops at the first character that does not fit, so text without digits gives 0. For "-12.50" the
// digits collect as 1250 with two after the point, then become 12.5 and last take the sign.
ParsedNumber parse_number(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && is_blank(text[i])) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  ParsedNumber n;
  bool point = false;
  int fraction_digits = 0;
  constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
  for (; i < text.size(); ++i) {
    char c = text[i];
    if (c == '.' && !point) {
      point = true;
      continue;
    }
    if (!is_digit(c)) break;
    int digit = c - '0';
    // Tested before multiplying, so the signed value never overflows. 9223372036854775807 stays
    // whole; with a final 8 instead, the digits so far move to the double and the rest are added
    // there.
    if (!n.is_double && n.whole > (kMax - digit) / 10) {
      n.is_double = true;
      n.real = static_cast<double>(n.whole);
    }
    if (n.is_double)
      n.real = n.real * 10 + digit;
    else
      n.whole = n.whole * 10 + digit;
    if (point) ++fraction_digits;
  }
  // A point makes the result a double even with nothing after it: "5." is 5.0.
  if (point) {
    if (!n.is_double) n.real = static_cast<double>(n.whole);
    n.is_double = true;
    n.real /= std::pow(10.0, fraction_digits);
  }
  if (negative) {
    n.whole = -n.whole;
    n.real = -n.real;
  }
  return n;
}

core::Value number_value(std::string_view text, std::uint16_t length, std::uint16_t decimals) {
  ParsedNumber n = parse_number(text);
  double as_double = n.is_double ? n.real : static_cast<double>(n.whole);
  if (decimals > 0) {
    // The places left before the point: length 10 with 2 decimals gives 7. Length 3 with 2
    // decimals gives 0, which usable_width replaces.
    int width = static_cast<int>(length) - static_cast<int>(decimals) - 1;
    return core::Value::decimal(as_double, usable_width(width, as_double), decimals);
  }
  int width = usable_width(length, as_double);
  // Without decimals in the field, a double comes from text that holds a point or exceeds 64 bits.
  if (n.is_double) return core::Value::decimal(n.real, width, 0);
  if (n.whole >= std::numeric_limits<std::int32_t>::min() &&
      n.whole <= std::numeric_limits<std::int32_t>::max())
    return core::Value::integer(static_cast<std::int32_t>(n.whole), width);
  return core::Value::long_int(n.whole, width);
}

std::int32_t day_number_from_digits(std::string_view text) {
  if (text.size() != 8) return 0;
  // Checked before any conversion, because digits_value takes every character for a digit. A blank
  // date ends here with 0.
  for (char c : text)
    if (!is_digit(c)) return 0;
  int year = digits_value(text.substr(0, 4));
  int month = digits_value(text.substr(4, 2));
  int day = digits_value(text.substr(6, 2));
  if (month < 1 || month > 12 || day < 1 || day > days_in_month(year, month)) return 0;
  // Four digits of year: the day number fits 32 bits.
  return static_cast<std::int32_t>(values::day_number_from_date(year, month, day));
}

std::optional<core::Value> stored_value(const FieldLayout& field, Bytes bytes) {
  switch (field.kind) {
    case FieldKind::character:
      return core::Value::text(std::string(as_text(bytes)));
    case FieldKind::logical: {
      char c = bytes.empty() ? ' ' : static_cast<char>(bytes[0]);
      return core::Value::logical(c == 'T' || c == 't' || c == 'Y' || c == 'y');
    }
    case FieldKind::date:
      // Dates of 3 or 4 bytes hold the day number itself in binary; any other length is read as
      // digits, and only 8 of them can give a date.
      if (bytes.size() == 3 || bytes.size() == 4)
        return core::Value::date(static_cast<std::int32_t>(unsigned_little_endian(bytes)));
      return core::Value::date(day_number_from_digits(as_text(bytes)));
    case FieldKind::numeric:
    case FieldKind::floating:
      return number_value(as_text(bytes), field.length, field.decimals);
    case FieldKind::integer:
    case FieldKind::auto_increment:
      if (bytes.empty()) return std::nullopt;
      return scaled_value(signed_little_endian(bytes), field.decimals);
    case FieldKind::currency:
      if (bytes.empty()) return std::nullopt;
      // Currency has four decimals whatever the field descriptor says.
      return scaled_value(signed_little_endian(bytes), 4);
    case FieldKind::double_float: {
      if (bytes.size() != 8) return std::nullopt;
      double d = le_double(bytes);
      return core::Value::decimal(d, core::long_width(d), field.decimals);
    }
    case FieldKind::timestamp:
    case FieldKind::mod_timestamp:
      if (bytes.size() != 8) return std::nullopt;
      return core::Value::timestamp(le32(bytes, 0), le32(bytes, 4));
    default:
      return std::nullopt;
  }
}

std::uint8_t blank_byte(const FieldLayout& field) {
  switch (field.kind) {
    case FieldKind::character:
    case FieldKind::logical:
    case FieldKind::numeric:
    case FieldKind::floating:
      return ' ';
    case FieldKind::date:
      // Matches how stored_value reads dates: eight spaces fail the digit check and zero bytes are
      // day number 0, so both give the empty date.
      return field.length == 8 ? ' ' : 0;
    default:
      // Memo references of 10 bytes are digits (blank: spaces); the other
      // memo references and every binary kind are binary (blank: zeros).
      return is_memo_kind(field.kind) && field.length == 10 ? ' ' : 0;
  }
}

}  // namespace tables
