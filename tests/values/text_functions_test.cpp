/*
 * Tests the length of values, substrings, and the conversions between a character and its code.
 * Texts are treated as plain bytes, so zero bytes and bytes above 127 appear throughout. Positions
 * and counts arrive as values, are cut to whole numbers and are held within the text, while
 * arguments of the wrong kind raise an error that carries them and return the handler's answer.
 */
#include "values/text_functions.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "core/error_codes.h"
#include "values/raising_services.h"
#include "values/subsystem_codes.h"

namespace values {
namespace {

using core::Value;
using testing_support::expect_one_error;
using testing_support::RaisingServices;

Value text(std::string s) { return Value::text(std::move(s)); }
// The explicit length of 1 keeps code 0 as a text of one zero byte.
Value byte(int code) { return text(std::string(1, static_cast<char>(code))); }

TEST(TextLength, BytesOfTextsAndElementsOfCollections) {
  RaisingServices s;
  EXPECT_EQ(text_length(s.errors, text("")), Value::integer(0, 10));
  // The zero byte counts towards the length, which a search for a terminator would miss.
  EXPECT_EQ(text_length(s.errors, text(std::string("ab\0", 3))), Value::integer(3, 10));
  EXPECT_EQ(text_length(s.errors, Value::memo("memo")), Value::integer(4, 10));
  EXPECT_EQ(text_length(s.errors, Value::array({Value(), Value(), Value()})), Value::whole(3));
  EXPECT_EQ(text_length(s.errors, Value::hash({{text("k"), Value()}})), Value::whole(1));
  EXPECT_TRUE(s.raised.empty());
  // Numbers, dates, logicals, nil and blocks have no length and raise instead of giving 0.
  for (const Value& bad : {Value::whole(5), Value::date(2451545), Value::logical(false), Value(),
                           Value::block()}) {
    RaisingServices r;
    EXPECT_EQ(text_length(r.errors, bad), r.answer);
    expect_one_error(r.raised,
                     {core::kArgumentError, kTextLengthArgumentSubcode, "text_length", {bad}});
  }
}

TEST(Substring, StartsCountsAndEnds) {
  struct Case {
    const char* name;
    Value start;
    std::optional<Value> count;
    std::string expected;
  };
  // Positions start at 1. In "ABC", -1 is the last byte, and -9 reaches back past the beginning
  // and is moved to 1. A start of 2.9 is cut to 2 and a count of 1.9 to 1, which gives "B".
  // INT64_MIN has no positive counterpart in 64 bits, so the distance from the end cannot be found
  // by negating it.
  const Case cases[] = {
      {"from 0 means 1", Value::whole(0), Value::whole(1), "A"},
      {"negative counts from the end", Value::whole(-1), Value::whole(1), "C"},
      {"too negative starts at 1", Value::whole(-9), std::nullopt, "ABC"},
      {"beyond the end", Value::whole(4), std::nullopt, ""},
      {"the rest", Value::whole(2), std::nullopt, "BC"},
      {"count beyond the end", Value::whole(2), Value::whole(100), "BC"},
      {"count 0", Value::whole(2), Value::whole(0), ""},
      {"negative count", Value::whole(2), Value::whole(-1), ""},
      {"start cut toward zero", Value::decimal(2.9, 10, 1), Value::decimal(1.9, 10, 1), "B"},
      {"huge start", Value::whole(INT64_MAX), std::nullopt, ""},
      {"huge negative start", Value::whole(INT64_MIN), Value::whole(2), "AB"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RaisingServices s;
    EXPECT_EQ(substring(s.errors, text("ABC"), c.start, c.count), text(c.expected));
    EXPECT_TRUE(s.raised.empty());
  }
  RaisingServices s;
  // The zero byte at position 2 is returned as an ordinary byte, and the text does not end there.
  EXPECT_EQ(substring(s.errors, text(std::string("a\0b", 3)), Value::whole(2), Value::whole(1)),
            byte(0));
}

TEST(Substring, BadArgumentsRaiseWithTheArgumentsGiven) {
  Value array = Value::array({text("x"), text("y")});
  struct Case {
    const char* name;
    Value text;
    Value start;
    std::optional<Value> count;
    // A count that was not given is left out of the list, which then has two entries; a count
    // given as nil is an error and is listed third.
    core::ValueList args;
  };
  const Case cases[] = {
      {"array", array, Value::whole(1), Value::whole(1), {array, Value::whole(1), Value::whole(1)}},
      {"number", Value::whole(5), Value::whole(1), std::nullopt, {Value::whole(5), Value::whole(1)}},
      {"start text", text("abc"), text("1"), std::nullopt, {text("abc"), text("1")}},
      {"count given as nil", text("abc"), Value::whole(1), Value(),
       {text("abc"), Value::whole(1), Value()}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RaisingServices s;
    EXPECT_EQ(substring(s.errors, c.text, c.start, c.count), s.answer);
    expect_one_error(s.raised,
                     {core::kArgumentError, kSubstringArgumentSubcode, "substring", c.args});
  }
}

TEST(CharCode, FirstByteUnsignedAndZeroForEmpty) {
  RaisingServices s;
  EXPECT_EQ(char_code(s.errors, text("")), Value::whole(0));
  EXPECT_EQ(char_code(s.errors, text("AB")), Value::whole(65));
  // Where char is signed this byte would read as -1, so the code must pass through an unsigned
  // type.
  EXPECT_EQ(char_code(s.errors, byte(0xFF)), Value::whole(255));
  EXPECT_TRUE(s.raised.empty());
  EXPECT_EQ(char_code(s.errors, Value::whole(65)), s.answer);
  expect_one_error(
      s.raised, {core::kArgumentError, kCharCodeArgumentSubcode, "char_code", {Value::whole(65)}});
}

TEST(CharFromCode, LowEightBitsOfTheWholeNumber) {
  // Negative numbers wrap modulo 256: -5 gives 251, and -65.7 is cut to -65 and gives 191. 10^20
  // is beyond the 64-bit range, so its low bits cannot be had by a cast to a 64-bit integer.
  // Doubles of that size are 16384 apart, so the added 0.5 is lost and the sum is still a multiple
  // of 256.
  const std::pair<Value, int> cases[] = {
      {Value::whole(0), 0},        {Value::whole(65), 65},
      {Value::whole(-1), 255},     {Value::whole(256), 0},
      {Value::whole(-5), 251},     {Value::decimal(65.7, 10, 1), 65},
      {Value::decimal(-65.7, 10, 1), 191},
      {Value::decimal(1e20, 20, 0), 0},  // 10^20 is a multiple of 256
      {Value::decimal(1e20 + 65536.0 * 3 + 0.5, 20, 1), 0},
      {Value::whole(INT64_MIN), 0},
  };
  for (const auto& [number, code] : cases) {
    SCOPED_TRACE(code);
    RaisingServices s;
    Value result = char_from_code(s.errors, number);
    EXPECT_EQ(result, byte(code));
    // Code 0 must also yield one byte and not an empty text.
    EXPECT_EQ(result.as_text().size(), 1u);
  }
  RaisingServices s;
  EXPECT_EQ(char_from_code(s.errors, text("A")), s.answer);
  expect_one_error(
      s.raised,
      {core::kArgumentError, kCharFromCodeArgumentSubcode, "char_from_code", {text("A")}});
}

}  // namespace
}  // namespace values
