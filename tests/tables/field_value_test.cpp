/*
 * Checks how the raw bytes of a table field become a Value. Numbers and dates are first tested as
 * plain text, then stored_value is given a field layout together with its bytes, which the helpers
 * at the top build in memory; no table file is involved. The last test covers the opposite case,
 * the byte that fills a field of a blank record.
 */
#include "tables/field_value.h"

#include <gtest/gtest.h>

namespace tables {
namespace {

Bytes bytes_of(const std::string& s) {
  return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

FieldLayout field(FieldKind kind, std::uint16_t length, std::uint16_t decimals = 0) {
  FieldLayout f;
  f.kind = kind;
  f.length = length;
  f.decimals = decimals;
  return f;
}

// The field length comes from the bytes, so passing 3, 4 or 8 bytes picks the form of a date. A
// missing value fails the test, and the default Value lets the caller go on.
core::Value value_of(FieldKind kind, const std::string& bytes, std::uint16_t decimals = 0) {
  auto v = stored_value(field(kind, static_cast<std::uint16_t>(bytes.size()), decimals),
                        bytes_of(bytes));
  EXPECT_TRUE(v.has_value());
  return v.value_or(core::Value());
}

TEST(NumberParsing, Cases) {
  struct Case {
    const char* text;
    bool is_double;
    std::int64_t whole;
    double real;
  };
  // Parsing stops at the first character that does not fit: 12ab3 gives 12, 1.2.3 gives 1.2, and
  // "- 5" gives 0 because a blank follows the sign. A point makes a double even without digits
  // after it. 9223372036854775807 is the largest 64-bit integer, so one more has to become a
  // double.
  const Case cases[] = {
      {"  -12", false, -12, 0},
      {" 1.50", true, 0, 1.5},
      {"+7", false, 7, 0},
      {" \t\r\n\v\f42", false, 42, 0},
      {"", false, 0, 0},
      {"     ", false, 0, 0},
      {"-", false, 0, 0},
      {"abc", false, 0, 0},
      {"12ab3", false, 12, 0},
      {"1.2.3", true, 0, 1.2},
      {"1.", true, 0, 1.0},
      {".5", true, 0, 0.5},
      {"- 5", false, 0, 0},
      {"9223372036854775807", false, 9223372036854775807, 0},
      {"-9223372036854775807", false, -9223372036854775807, 0},
      {"9223372036854775808", true, 0, 9223372036854775808.0},
      {"123456789012345678901", true, 0, 123456789012345678901.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    ParsedNumber n = parse_number(c.text);
    EXPECT_EQ(n.is_double, c.is_double);
    if (c.is_double)
      EXPECT_DOUBLE_EQ(n.real, c.real);
    else
      EXPECT_EQ(n.whole, c.whole);
  }
}

TEST(NumberValue, WidthAndDecimalsFollowTheField) {
  core::Value a = number_value(" 1.50", 5, 2);
  EXPECT_EQ(a.kind(), core::ValueKind::decimal);
  EXPECT_DOUBLE_EQ(a.as_double(), 1.5);
  // Length 5 less 2 decimals and the point leaves 2 places for the whole part.
  EXPECT_EQ(a.width(), 2);
  EXPECT_EQ(a.decimals(), 2);

  core::Value b = number_value("  -12", 5, 0);
  EXPECT_EQ(b.kind(), core::ValueKind::integer);
  EXPECT_EQ(b.as_whole(), -12);
  EXPECT_EQ(b.width(), 5);

  core::Value c = number_value("  2.5", 5, 0);
  // The point in the text decides the kind, even where the field declares no decimals.
  EXPECT_EQ(c.kind(), core::ValueKind::decimal);
  EXPECT_EQ(c.width(), 5);
  EXPECT_EQ(c.decimals(), 0);

  core::Value big = number_value("12345678901", 11, 0);
  // Above 2147483647, the largest 32-bit integer.
  EXPECT_EQ(big.kind(), core::ValueKind::long_int);
  EXPECT_EQ(big.as_whole(), 12345678901);

  // Blank: zero in the field's width and decimals.
  core::Value blank = number_value("        ", 8, 3);
  EXPECT_DOUBLE_EQ(blank.as_double(), 0.0);
  // 8 - 3 - 1 = 4, as for a number that is there.
  EXPECT_EQ(blank.width(), 4);
  EXPECT_EQ(blank.decimals(), 3);
  core::Value blank_whole = number_value("   ", 3, 0);
  EXPECT_EQ(blank_whole.as_whole(), 0);
  EXPECT_EQ(blank_whole.width(), 3);
}

TEST(NumberValue, UnusableWidthsAreReplaced) {
  // Length 2 with 1 decimal leaves width 0; length 120 is too wide.
  EXPECT_EQ(number_value("5", 2, 1).width(), 10);
  EXPECT_EQ(number_value("5", 120, 0).width(), 10);
  EXPECT_EQ(number_value("99999999999", 120, 0).width(), 20);
  // -1000000000 fits 32 bits, but its sign makes it 11 characters, more than a width of 10 shows.
  EXPECT_EQ(number_value("-1000000000", 120, 0).width(), 20);
  EXPECT_EQ(number_value("5", 0, 0).width(), 10);
}

TEST(DateDigits, Calendar) {
  // Julian day numbers, one per calendar day; 0 is the answer for digits that make no date.
  EXPECT_EQ(day_number_from_digits("20000101"), 2451545);
  EXPECT_EQ(day_number_from_digits("19700101"), 2440588);
  EXPECT_EQ(day_number_from_digits("20240229"), day_number_from_digits("20240228") + 1);
  EXPECT_EQ(day_number_from_digits("00000101"), 1721060);
  EXPECT_EQ(day_number_from_digits("20090230"), 0);
  // 1900 is divisible by 100 and not by 400, so it has no 29 February; 2000 has one.
  EXPECT_EQ(day_number_from_digits("19000229"), 0);
  EXPECT_NE(day_number_from_digits("20000229"), 0);
  EXPECT_EQ(day_number_from_digits("20001301"), 0);
  EXPECT_EQ(day_number_from_digits("20000001"), 0);
  EXPECT_EQ(day_number_from_digits("20001231"), day_number_from_digits("20010101") - 1);
  EXPECT_EQ(day_number_from_digits("20000100"), 0);
  EXPECT_EQ(day_number_from_digits("        "), 0);
  EXPECT_EQ(day_number_from_digits("2000 101"), 0);
  EXPECT_EQ(day_number_from_digits("-2000101"), 0);
}

TEST(StoredValue, ByKind) {
  core::Value text = value_of(FieldKind::character, "ACME  ");
  EXPECT_EQ(text.as_text(), "ACME  ");
  for (const char* yes : {"T", "t", "Y", "y"}) EXPECT_TRUE(value_of(FieldKind::logical, yes).as_logical());
  for (const char* no : {"F", "N", " ", "?"}) EXPECT_FALSE(value_of(FieldKind::logical, no).as_logical());
  EXPECT_EQ(value_of(FieldKind::date, "20000101").day_number(), 2451545);
  EXPECT_EQ(value_of(FieldKind::date, "20090230").day_number(), 0);
  // Three or four bytes are the day number itself, lowest byte first: 19 68 25 is 0x256819. The
  // explicit length keeps the trailing zero byte of the second string.
  EXPECT_EQ(value_of(FieldKind::date, std::string("\x19\x68\x25", 3)).day_number(), 0x256819);
  EXPECT_EQ(value_of(FieldKind::date, std::string("\x19\x68\x25\x00", 4)).day_number(), 0x256819);
  EXPECT_DOUBLE_EQ(value_of(FieldKind::floating, " 3.25", 2).as_double(), 3.25);
  EXPECT_EQ(value_of(FieldKind::integer, std::string("\xfe\xff", 2)).as_whole(), -2);
  EXPECT_EQ(value_of(FieldKind::integer, std::string("\x10\x27\x00\x00", 4)).as_whole(), 10000);
  // 0x2710 is 10000, and currency counts ten-thousandths, so this is 1.
  EXPECT_DOUBLE_EQ(value_of(FieldKind::currency, std::string("\x10\x27\0\0\0\0\0\0", 8)).as_double(), 1.0);
}

TEST(StoredValue, KindsWithoutConversion) {
  for (FieldKind k : {FieldKind::hidden, FieldKind::memo, FieldKind::row_version,
                      FieldKind::any_value, FieldKind::var_length})
    EXPECT_FALSE(stored_value(field(k, 4), bytes_of("abcd")));
  // A double takes 8 bytes, so a length of 4 gives no value.
  EXPECT_FALSE(stored_value(field(FieldKind::double_float, 4), bytes_of("abcd")));
}

TEST(BlankRecord, FillBytesByKind) {
  EXPECT_EQ(blank_byte(field(FieldKind::character, 10)), ' ');
  EXPECT_EQ(blank_byte(field(FieldKind::numeric, 10)), ' ');
  EXPECT_EQ(blank_byte(field(FieldKind::floating, 10)), ' ');
  EXPECT_EQ(blank_byte(field(FieldKind::logical, 1)), ' ');
  EXPECT_EQ(blank_byte(field(FieldKind::date, 8)), ' ');
  // A 4-byte date or memo reference is binary and blanks to zero; the longer text forms blank to
  // spaces.
  EXPECT_EQ(blank_byte(field(FieldKind::date, 4)), 0);
  EXPECT_EQ(blank_byte(field(FieldKind::memo, 10)), ' ');
  EXPECT_EQ(blank_byte(field(FieldKind::memo, 4)), 0);
  EXPECT_EQ(blank_byte(field(FieldKind::general, 10)), ' ');
  EXPECT_EQ(blank_byte(field(FieldKind::integer, 4)), 0);
  EXPECT_EQ(blank_byte(field(FieldKind::any_value, 10)), 0);
  EXPECT_EQ(blank_byte(field(FieldKind::hidden, 1)), 0);
}

}  // namespace
}  // namespace tables
