/*
 * Checks LESENHA against fixed expected bytes, against unscramble, and as the inverse of scramble.
 * Calls go through the two lesenha helpers, the OffsetPair one turning its offsets into whole
 * Values for the other. The RaisingServices object passed in gathers the raised errors and holds
 * the call stack, so the tests look at both after the call: no errors for accepted input, and the
 * exact code, operands and recorded line for rejected input.
 */
#include "steps/descramble.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>

#include "core/error_codes.h"
#include "steps/report_module.h"
#include "values/raising_services.h"
#include "values/subsystem_codes.h"

namespace steps {
namespace {

using core::Value;
using testing_support::expect_one_error;
using testing_support::RaisingServices;

Value text(std::string s) { return Value::text(std::move(s)); }

Value lesenha(RaisingServices& s, const Value& input, const Value& even, const Value& odd) {
  return LESENHA(s, input, even, odd);
}

Value lesenha(RaisingServices& s, const Value& input, OffsetPair offsets) {
  return lesenha(s, input, Value::whole(offsets.even_offset), Value::whole(offsets.odd_offset));
}

TEST(Lesenha, ShiftsOddAndEvenPositionsDown) {
  struct Case {
    const char* name;
    std::string input;
    OffsetPair offsets;
    std::string expected;
  };
  // Positions count from 1, so the first byte takes the odd offset: 0A 0A with {5, 3} gives 0A - 3
  // = 07, then 0A - 5 = 05. Results wrap modulo 256: 5 - 10 = -5 becomes 251, or FB, and 261 and
  // 259 act as 5 and 3. An expected string with zero bytes is built with its length, since a plain
  // literal would end at the first zero.
  const Case cases[] = {
      {"empty", "", {5, 9}, ""},
      {"one byte takes the odd offset", "\x0A", {100, 3}, "\x07"},
      {"two bytes: odd, then even", "\x0A\x0A", {5, 3}, "\x07\x05"},
      {"below zero wraps", "\x05", {0, 10}, "\xFB"},
      {"zero bytes pass", std::string("\x03\x07\x03", 3), {7, 3}, std::string(3, '\0')},
      {"offsets count modulo 256", "\x0A\x0A", {261, 259}, "\x07\x05"},
      {"negative offset shifts up", "\xFF\x01", {-1, -1}, std::string("\x00\x02", 2)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RaisingServices s;
    Value result = lesenha(s, text(c.input), c.offsets);
    EXPECT_EQ(result, text(c.expected));
    EXPECT_EQ(unscramble(c.input, c.offsets), c.expected);
    EXPECT_TRUE(s.raised.empty());
    EXPECT_EQ(s.call_stack.depth(), 0u);
  }
  // A memo is accepted too and comes back as a text; the single byte uses only the odd offset, 0A
  // - 3 = 07.
  RaisingServices s;
  EXPECT_EQ(lesenha(s, Value::memo("\x0A"), {0, 3}), text("\x07"));
}

// Scrambling and LESENHA undo each other for any bytes, with both of the
// report's offset pairs and with odd ones.
TEST(Lesenha, UndoesScrambleForEveryByteString) {
  // The fixed seed makes repeated runs with the same library draw the same data, so the round
  // named in a failure can be reproduced.
  std::mt19937 random(20240601);
  std::uniform_int_distribution<int> byte(0, 255);
  std::uniform_int_distribution<int> offset(-600, 600);
  std::string every_byte;
  for (int b = 0; b < 256; ++b) every_byte += static_cast<char>(b);
  RaisingServices s;
  for (int round = 0; round < 120; ++round) {
    // Round 0 takes all 256 byte values and adds nothing; later rounds take 0 to 319 random bytes.
    std::string plain = round == 0 ? every_byte : std::string();
    std::size_t length = round == 0 ? 0 : static_cast<std::size_t>(random() % 320);
    for (std::size_t i = 0; i < length; ++i) plain += static_cast<char>(byte(random));
    OffsetPair pairs[] = {kNameOffsets, kNumberOffsets, {offset(random), offset(random)}};
    for (OffsetPair pair : pairs) {
      std::string scrambled = scramble(plain, pair);
      ASSERT_EQ(scrambled.size(), plain.size());
      Value result = lesenha(s, text(scrambled), pair);
      ASSERT_EQ(result.as_text(), plain) << "round " << round;
      ASSERT_EQ(unscramble(scrambled, pair), plain);
    }
  }
  EXPECT_TRUE(s.raised.empty());
}

// Offsets that are not whole numbers (a decimal 3.0, a whole number past
// 32 bits) take LESENHA through every step, one service call per byte;
// the same offsets as whole numbers let it shift the bytes in one pass.
// Both come to the same bytes.
TEST(Lesenha, EveryStepAndOnePassGiveTheSameBytes) {
  std::mt19937 random(20261215);
  std::uniform_int_distribution<int> offset(-700, 700);
  std::string every_byte;
  for (int b = 0; b < 256; ++b) every_byte += static_cast<char>(b);
  // 2^40 is a multiple of 256, so adding or subtracting it changes an offset's size but not the
  // resulting byte.
  const std::int64_t kPast32Bits = std::int64_t{1} << 40;
  RaisingServices s;
  for (int round = 0; round < 60; ++round) {
    // Round 0 pins the ends of the byte range: 0 leaves a byte alone, and subtracting 255 equals
    // adding 1 modulo 256.
    const int even = round == 0 ? 0 : offset(random);
    const int odd = round == 0 ? 255 : offset(random);
    const Value one_pass = lesenha(s, text(every_byte), Value::whole(even), Value::whole(odd));
    ASSERT_EQ(one_pass.as_text(), unscramble(every_byte, {even, odd}));
    const Value decimals = lesenha(s, text(every_byte), Value::decimal(even, 10, 1),
                                   Value::decimal(odd, 10, 1));
    ASSERT_EQ(decimals, one_pass) << even << " " << odd;
    const Value wide = lesenha(s, text(every_byte), Value::whole(even + kPast32Bits),
                               Value::whole(odd - kPast32Bits));
    ASSERT_EQ(wide, one_pass) << even << " " << odd;
  }
  EXPECT_TRUE(s.raised.empty());
  EXPECT_EQ(s.call_stack.depth(), 0u);
}

TEST(Lesenha, ANonTextFailsInTheLengthServiceCalledFromLine50) {
  for (const Value& bad : {Value::whole(5), Value::date(2451545), Value::logical(true), Value()}) {
    SCOPED_TRACE(core::type_letter(bad));
    RaisingServices s;
    s.answer = Value::whole(0);  // a length of 0: nothing to unscramble
    Value result = core::call_routine(s.call_stack, "MAIN", kModuleName, [&] {
      s.call_stack.set_line(33);
      return lesenha(s, bad, kNameOffsets);
    });
    // The error does not unwind here: LESENHA goes on with the answered length of 0 and returns an
    // empty text.
    EXPECT_EQ(result, text(""));
    // Stops the test if the helper fails fatally, before raised[0] is read from a list that may be
    // empty.
    ASSERT_NO_FATAL_FAILURE(expect_one_error(
        s.raised, {core::kArgumentError, values::kTextLengthArgumentSubcode, "text_length", {bad}}));
    const core::RuntimeError& e = s.raised[0];
    EXPECT_EQ(e.procname, "text_length");
    EXPECT_EQ(e.procline, 0);
    EXPECT_EQ(e.modulename, core::kRuntimeModule);
    ASSERT_EQ(e.aastack.size(), 3u);
    EXPECT_EQ(e.aastack[1].name, "LESENHA");
    EXPECT_EQ(e.aastack[1].line, 50);
    EXPECT_EQ(e.aastack[1].module, "quillmark");
    EXPECT_EQ(e.aastack[2].name, "MAIN");
    EXPECT_EQ(e.aastack[2].line, 33);
  }
}

TEST(Lesenha, CollectionsFailInTheSubstringServiceUnlessEmpty) {
  Value array = Value::array({text("a"), text("b")});
  RaisingServices s;
  // With quit set, the raised error leaves the call as QuitUnwind; the depth of 0 checked below
  // shows that the frames were popped on the way out.
  s.quit = true;
  // The array passes the length step and fails at the first substring call, for one byte at
  // position 1.
  EXPECT_THROW(lesenha(s, array, kNumberOffsets), core::QuitUnwind);
  ASSERT_NO_FATAL_FAILURE(expect_one_error(s.raised, {core::kArgumentError,
                                                      values::kSubstringArgumentSubcode,
                                                      "substring",
                                                      {array, Value::whole(1), Value::whole(1)}}));
  EXPECT_EQ(s.raised[0].procname, "substring");
  EXPECT_EQ(s.raised[0].aastack.at(1).line, 52);
  EXPECT_EQ(s.call_stack.depth(), 0u);

  RaisingServices r;
  EXPECT_EQ(lesenha(r, Value::array(), kNumberOffsets), text(""));
  EXPECT_EQ(lesenha(r, Value::hash(), kNumberOffsets), text(""));
  EXPECT_TRUE(r.raised.empty());
}

// A non-number offset fails in LESENHA's own subtraction step, at the first
// position that uses it.
TEST(Lesenha, ANonNumberOffsetFailsAtItsFirstUse) {
  {
    RaisingServices s;
    // A one-byte text has no even position, so the unusable even offset is not touched: 'D' (68) -
    // 3 = 'A' (65).
    EXPECT_EQ(lesenha(s, text("D"), text("x"), Value::whole(3)), text("A"));
    EXPECT_TRUE(s.raised.empty());
  }
  struct Case {
    const char* name;
    Value even;
    Value odd;
    Value bad;
    int line;
  };
  const Case cases[] = {
      {"even offset", text("x"), Value::whole(3), text("x"), 55},
      {"odd offset", Value::whole(3), Value(), Value(), 57},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RaisingServices s;
    s.quit = true;
    EXPECT_THROW(lesenha(s, text("DE"), c.even, c.odd), core::QuitUnwind);
    // 'D' is at position 1 and 'E' at position 2. A bad odd offset therefore fails on 'D', while a
    // bad even one lets 'D' through and fails on 'E'.
    Value code = Value::whole(c.line == 55 ? 'E' : 'D');
    ASSERT_NO_FATAL_FAILURE(expect_one_error(
        s.raised, {core::kArgumentError, values::kSubtractArgumentSubcode, "-", {code, c.bad}}));
    EXPECT_EQ(s.raised[0].procname, "LESENHA");
    EXPECT_EQ(s.raised[0].procline, c.line);
  }
}

}  // namespace
}  // namespace steps
