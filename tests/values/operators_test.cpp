/*
 * Tests addition, subtraction, increment and modulus over the kinds of values, including the kind
 * and width a result takes when it outgrows its range. Tables of operands and expected results
 * cover the successful cases and also require that no error was raised. The failing cases use the
 * recording handler: they compare the one recorded error with the operands and check that the
 * handler's answer comes back as the result. Modulus by zero is the exception, since it raises an
 * error yet returns the dividend.
 */
#include "values/operators.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>

#include "core/change_setting.h"
#include "core/error_codes.h"
#include "values/dates.h"
#include "values/raising_services.h"
#include "values/subsystem_codes.h"

namespace values {
namespace {

using core::Value;
using testing_support::expect_one_error;
using testing_support::RaisingServices;

constexpr std::int32_t kDay2000 = 2451545;  // 1 January 2000

Value integer(std::int32_t n, int width = 10) { return Value::integer(n, width); }
Value long_int(std::int64_t n, int width) { return Value::long_int(n, width); }
Value dec(double d, int decimals, int width = 10) { return Value::decimal(d, width, decimals); }
Value text(std::string s) { return Value::text(std::move(s)); }

// One row for a binary operator: a is the left operand and b the right, an order that matters for
// subtraction, modulus and text plus number.
struct Case {
  const char* name;
  Value a;
  Value b;
  Value expected;
};

TEST(Add, JoinsMovesAndSumsWithExactResults) {
  // A text of one byte plus a number is byte arithmetic modulo 256: A is 65, so 65 - 66 = -1
  // becomes 255, and adding 512 = 2 * 256 changes nothing. Computed whole numbers have width 10
  // from -999999999 to 9999999999, because the minus sign takes one of the ten places, and width
  // 20 outside that range. The timestamp starts at 43200000 ms, which is noon; half a day more
  // reaches midnight, so the day goes up by one and the time returns to 0.
  const Case cases[] = {
      {"text joined with digits", text("Numero de Empresas:"), text("12"),
       text("Numero de Empresas:12")},
      {"empty right text", text("Copia: "), text(""), text("Copia: ")},
      {"empty left text", text(""), text("X"), text("X")},
      {"zero bytes kept", text(std::string("a\0", 2)), text(std::string("\0b", 2)),
       text(std::string("a\0\0b", 4))},
      {"memo joins as text", Value::memo("m"), text("t"), text("mt")},
      {"one byte plus number", text("A"), Value::whole(1), text("B")},
      {"one byte wraps up", text("\xFF"), Value::whole(1), text(std::string(1, '\0'))},
      {"one byte wraps down", text("A"), Value::whole(-66), text("\xFF")},
      {"one byte, number cut", text("A"), dec(1.9, 1), text("B")},
      {"one byte, whole turns", text("A"), dec(512.0, 0), text("A")},
      {"integers", Value::whole(1), Value::whole(2), integer(3)},
      {"sum leaves 32 bits", Value::whole(2147483647), Value::whole(1),
       long_int(2147483648, 10)},
      {"computed width stays 10 to 9999999999", Value::whole(999999999), Value::whole(1),
       integer(1000000000, 10)},
      {"computed width 20 above 9999999999", long_int(9999999999, 10), Value::whole(1),
       long_int(10000000000, 20)},
      {"computed width 20 below -999999999", Value::whole(-999999999), Value::whole(-1),
       integer(-1000000000, 20)},
      {"long back into 32 bits", long_int(4294967296, 10), Value::whole(-4294967295),
       integer(1)},
      {"64-bit overflow to decimal", long_int(INT64_MAX, 20), Value::whole(1),
       dec(9223372036854775808.0, 0, 20)},
      {"64-bit underflow to decimal", long_int(INT64_MIN, 20), Value::whole(-1),
       dec(-9223372036854775809.0, 0, 20)},
      {"decimals: the larger", dec(1.5, 1), dec(2.25, 2), dec(3.75, 2)},
      {"whole and decimal", Value::whole(1), dec(0.5, 1), dec(1.5, 1)},
      {"date and days", Value::date(kDay2000), Value::whole(31), Value::date(kDay2000 + 31)},
      {"days and date", Value::whole(1), Value::date(kDay2000), Value::date(kDay2000 + 1)},
      {"date and decimal days", Value::date(kDay2000), dec(1.9, 1), Value::date(kDay2000 + 1)},
      {"timestamp and half a day", Value::timestamp(kDay2000, 43200000), dec(0.5, 1),
       Value::timestamp(kDay2000 + 1, 0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // New services for each row keep the list of raised errors limited to that row.
    RaisingServices s;
    EXPECT_EQ(add(s.errors, c.a, c.b), c.expected);
    EXPECT_TRUE(s.raised.empty());
  }
}

TEST(Subtract, DifferencesOfNumbersAndDates) {
  // INT64_MIN - 1 does not fit 64 bits and moves to a decimal of width 20. As a double,
  // -9223372036854775809.0 rounds to -2^63, so the expected value equals INT64_MIN numerically and
  // the change of representation is the point of the row. A date less a date is a count of days,
  // whereas a date less a number is a date.
  const Case cases[] = {
      {"integers", Value::whole(5), Value::whole(7), integer(-2)},
      {"below INT64_MIN to decimal", long_int(INT64_MIN, 20), Value::whole(1),
       dec(-9223372036854775809.0, 0, 20)},
      {"decimals", dec(1.5, 1), dec(0.25, 2), dec(1.25, 2)},
      {"date less days", Value::date(kDay2000), Value::whole(1), Value::date(kDay2000 - 1)},
      {"days between dates", Value::date(kDay2000 + 10), Value::date(kDay2000), integer(10)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RaisingServices s;
    EXPECT_EQ(subtract(s.errors, c.a, c.b), c.expected);
    EXPECT_TRUE(s.raised.empty());
  }
}

// Operands that do not go together: the argument error with both operands,
// and the handler's substitute as the result.
TEST(Operators, ArgumentErrorsCarryBothOperandsAndGiveTheSubstitute) {
  using Op = std::function<Value(core::ErrorLauncher&, const Value&, const Value&)>;
  // A common callable type lets one table hold both operators, each with the subcode and operation
  // sign it must report.
  struct ErrorCase {
    const char* name;
    Op op;
    std::uint16_t subcode;
    const char* operation;
    Value a;
    Value b;
  };
  Op plus = add;
  Op minus = subtract;
  // Byte arithmetic needs the one-byte text on the left: "AB" + 1 and 5 + "A" both raise. Two
  // dates can be subtracted but not added. INT32_MAX is the last day number that fits 32 bits, so
  // one day more raises instead of wrapping.
  const ErrorCase cases[] = {
      {"two bytes plus number", plus, kAddArgumentSubcode, "+", text("AB"), Value::whole(1)},
      {"text plus number", plus, kAddArgumentSubcode, "+", text("Numero de Empresas:"),
       Value::whole(5)},
      {"number plus one byte", plus, kAddArgumentSubcode, "+", Value::whole(5), text("A")},
      {"text plus nil", plus, kAddArgumentSubcode, "+", text("x"), Value()},
      {"text plus date", plus, kAddArgumentSubcode, "+", text("Copia: "), Value::date(kDay2000)},
      {"two logicals", plus, kAddArgumentSubcode, "+", Value::logical(true), Value::logical(false)},
      {"two dates", plus, kAddArgumentSubcode, "+", Value::date(kDay2000), Value::date(kDay2000)},
      {"date beyond the day range", plus, kAddArgumentSubcode, "+", Value::date(INT32_MAX),
       Value::whole(1)},
      {"two texts", minus, kSubtractArgumentSubcode, "-", text("a"), text("b")},
      {"number less nil", minus, kSubtractArgumentSubcode, "-", Value::whole(66), Value()},
      {"number less date", minus, kSubtractArgumentSubcode, "-", Value::whole(1),
       Value::date(kDay2000)},
  };
  for (const ErrorCase& c : cases) {
    SCOPED_TRACE(c.name);
    RaisingServices s;
    EXPECT_EQ(c.op(s.errors, c.a, c.b), s.answer);
    // The arguments are compared in operand order, left first.
    expect_one_error(s.raised, {core::kArgumentError, c.subcode, c.operation, {c.a, c.b}});
  }
}

TEST(Add, TextLengthOverflowIsCheckedAt32Bits) {
  // The limit itself is allowed: (UINT32_MAX - 1) + 1 still fits 32 bits, and one byte more does
  // not.
  EXPECT_FALSE(joined_length_overflows(UINT32_MAX - 1, 1));
  EXPECT_TRUE(joined_length_overflows(UINT32_MAX, 1));
  EXPECT_TRUE(joined_length_overflows(1, UINT32_MAX));
  // A length past 32 bits exists only where sizes are wider.
  if (sizeof(std::size_t) > 4) {
    // UINT32_MAX * 256 is 2^40 - 256. Cut to 32 bits it would be 4294967040, which looks
    // acceptable, so the check must see the full size.
    EXPECT_TRUE(joined_length_overflows(std::size_t{UINT32_MAX} * 256, 0));
  }
}

TEST(Increment, KeepsKindsAndFollowsTheWidthRules) {
  struct IncrementCase {
    const char* name;
    Value value;
    Value expected;
  };
  // The width is computed anew from the result: 1000000000 stored with width 20 becomes 1000000001
  // with width 10. An integer past 2147483647 becomes a long, a long past INT64_MAX becomes a
  // decimal, and a small long is not turned back into an integer. The decimal 9999999999.5 gains
  // an eleventh digit before the point and so moves to width 20.
  const IncrementCase cases[] = {
      {"counter", Value::whole(0), integer(1)},
      {"literal width becomes computed width", integer(1000000000, 20), integer(1000000001, 10)},
      {"up to the 32-bit maximum", integer(2147483646), integer(2147483647)},
      {"past the 32-bit maximum", integer(2147483647), long_int(2147483648, 10)},
      {"below -999999999 is width 20", integer(-1000000001, 20), integer(-1000000000, 20)},
      {"back to width 10", integer(-1000000000, 20), integer(-999999999, 10)},
      {"a small long stays long", long_int(5, 10), long_int(6, 10)},
      {"long above 9999999999", long_int(9999999999, 10), long_int(10000000000, 20)},
      {"long up to the maximum", long_int(INT64_MAX - 1, 20), long_int(INT64_MAX, 20)},
      {"long at the maximum", long_int(INT64_MAX, 20), dec(9223372036854775808.0, 0, 20)},
      {"decimal keeps decimals", dec(1.25, 2), dec(2.25, 2)},
      {"decimal width 20", dec(9999999999.5, 1), dec(10000000000.5, 1, 20)},
      {"date", Value::date(kDay2000), Value::date(kDay2000 + 1)},
      {"timestamp", Value::timestamp(kDay2000, 5), Value::timestamp(kDay2000 + 1, 5)},
      {"one byte", text("A"), text("B")},
      {"one byte wraps", text("\xFF"), text(std::string(1, '\0'))},
  };
  int counted_in_place = 0;
  for (const IncrementCase& c : cases) {
    SCOPED_TRACE(c.name);
    RaisingServices s;
    EXPECT_EQ(increment(s.errors, c.value), c.expected);
    EXPECT_TRUE(s.raised.empty());
    // The step in place makes the same integer, width and all, and leaves
    // every other value to increment.
    Value in_place = c.value;
    if (increment_integer_in_place(in_place)) {
      ++counted_in_place;
      // Kind, width and decimals are compared separately, so the check does not depend on which of
      // them equality of values covers.
      EXPECT_EQ(in_place.kind(), c.expected.kind());
      EXPECT_EQ(in_place, c.expected);
      EXPECT_EQ(in_place.width(), c.expected.width());
      EXPECT_EQ(in_place.decimals(), 0);
    } else {
      // A refused step must leave the value untouched, because the caller still has to pass it to
      // increment.
      EXPECT_EQ(in_place.kind(), c.value.kind());
      EXPECT_EQ(in_place, c.value);
    }
  }
  // Six rows hold a 32-bit integer. The one at 2147483647 is refused because its result needs a
  // long, which leaves 5; the count also shows that the branch above was really taken.
  EXPECT_EQ(counted_in_place, 5);
  // An empty text has no byte to step, so it fails just as a text of two bytes does.
  for (const Value& bad : {text("AB"), text(""), Value(), Value::logical(true), Value::array()}) {
    RaisingServices s;
    EXPECT_EQ(increment(s.errors, bad), s.answer);
    expect_one_error(s.raised, {core::kArgumentError, kIncrementArgumentSubcode, "++", {bad}});
    Value in_place = bad;
    EXPECT_FALSE(increment_integer_in_place(in_place));
  }
}

TEST(Modulus, TakesTheSignOfTheDivisorInTheDecimalsSetting) {
  // The quotient is rounded down, so the remainder follows the divisor: -7 = -4 * 2 + 1 gives 1,
  // and 7 = -4 * -2 - 1 gives -1. The result is a decimal with the 2 decimals of the default
  // setting, even for whole operands.
  const Case cases[] = {
      {"7 % 2", Value::whole(7), Value::whole(2), dec(1, 2)},
      {"-7 % 2", Value::whole(-7), Value::whole(2), dec(1, 2)},
      {"7 % -2", Value::whole(7), Value::whole(-2), dec(-1, 2)},
      {"-7 % -2", Value::whole(-7), Value::whole(-2), dec(-1, 2)},
      {"4 % 2", Value::whole(4), Value::whole(2), dec(0, 2)},
      {"-1 % 2", Value::whole(-1), Value::whole(2), dec(1, 2)},
      {"0 % -2", Value::whole(0), Value::whole(-2), dec(0, 2)},
      {"7.5 % 2", dec(7.5, 1), Value::whole(2), dec(1.5, 2)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RaisingServices s;
    EXPECT_EQ(modulus(s.settings, s.errors, c.a, c.b), c.expected);
    EXPECT_TRUE(s.raised.empty());
  }
  RaisingServices s;
  core::change_setting(s, core::setting::decimals, Value::whole(4));
  EXPECT_EQ(modulus(s.settings, s.errors, Value::whole(7), Value::whole(4)), dec(3, 4));
}

TEST(Modulus, ZeroDivisorGivesTheDividendWhateverTheSubstitute) {
  for (const Value& a : {Value::whole(7), dec(7.25, 2), dec(-3.5, 1)}) {
    RaisingServices s;
    // With 0 as the substitute, a result equal to the dividend cannot have come from the handler.
    s.answer = Value::whole(0);
    // The dividend keeps its own decimals here, not those of the setting: 7.25 stays at 2 and -3.5
    // at 1.
    EXPECT_EQ(modulus(s.settings, s.errors, a, Value::whole(0)), dec(a.as_double(), a.decimals()));
    expect_one_error(s.raised,
                     {core::kZeroDivisor, kZeroDivisorSubcode, "%", {a, Value::whole(0)}});
  }
  RaisingServices s;
  // Only the zero divisor ignores the substitute; an operand of the wrong kind returns it as the
  // other operators do.
  EXPECT_EQ(modulus(s.settings, s.errors, text("7"), Value::whole(2)), s.answer);
  expect_one_error(
      s.raised, {core::kArgumentError, kModulusArgumentSubcode, "%", {text("7"), Value::whole(2)}});
}

TEST(Operators, QuitFromTheHandlerEndsTheRaiser) {
  RaisingServices s;
  s.quit = true;
  EXPECT_THROW(add(s.errors, text("AB"), Value::whole(1)), core::QuitUnwind);
  // The handler records the error before it requests the quit, so the entry is there although add
  // returns no value.
  EXPECT_EQ(s.raised.size(), 1u);
}

}  // namespace
}  // namespace values
