// The operators of the report's expressions: "+", "-", "++" and "%".
//
// Whole numbers compute in 64 bits and come back as integers when they fit
// in 32; a sum that leaves 64 bits becomes a decimal number. Decimal
// results keep the larger number of decimals of their operands. Operands
// that do not go together raise the operator's argument error with both
// operands as ARGS; the handler's substitute value is then the result.
#pragma once

#include <cstdint>

#include "core/error_launcher.h"
#include "core/settings.h"
#include "core/value.h"

namespace values {

// Texts join; a date and a number move the date by whole days; a one-byte
// text and a number move the byte's code (modulo 256); numbers add.
core::Value add(core::ErrorLauncher& errors, const core::Value& a, const core::Value& b);

// Numbers subtract; a date less a number moves the date back; a date less
// a date is the number of days between them.
core::Value subtract(core::ErrorLauncher& errors, const core::Value& a, const core::Value& b);

// The value + 1 for every value but an integer below 2147483647. It takes
// its own copy: the error handler it may call can change what the
// caller's value referred to.
core::Value increment_other(core::ErrorLauncher& errors, core::Value value);

// A counter's case: an integer that has one above it as an integer.
inline bool counts_as_integer(const core::Value& value) {
  return value.kind() == core::ValueKind::integer && value.as_whole() < INT32_MAX;
}
inline std::int32_t next_integer(const core::Value& value) {
  return static_cast<std::int32_t>(value.as_whole() + 1);
}
// The width by the rule for longs: 20 only below -999999999.
inline int next_integer_width(std::int32_t next) { return next < -999999999 ? 20 : 10; }

// The value + 1, keeping its kind where it can (a counter stays an integer
// until 2147483647, then goes on as a long number). Counting loops run it
// on every step, so their case is worked out here, in the caller.
inline core::Value increment(core::ErrorLauncher& errors, const core::Value& value) {
  if (!counts_as_integer(value)) return increment_other(errors, value);
  std::int32_t next = next_integer(value);
  return core::Value::integer(next, next_integer_width(next));
}

// The counting step where the value lies: an integer below 2147483647
// becomes what increment makes of it. Any other value is left as it is and
// the answer is false; the caller then takes increment's whole path.
inline bool increment_integer_in_place(core::Value& value) {
  if (!counts_as_integer(value)) return false;
  std::int32_t next = next_integer(value);
  value.set_integer(next, next_integer_width(next));
  return true;
}

// The remainder of a / b with the sign of b, in the DECIMALS setting's
// decimals. A zero divisor raises "Zero divisor"; when the handler
// substitutes, the result is `a` in its own decimals.
core::Value modulus(const core::Settings& settings, core::ErrorLauncher& errors,
                    const core::Value& a, const core::Value& b);

// True when two texts joined would be longer than a text can be.
bool joined_length_overflows(std::size_t a, std::size_t b);

}  // namespace values
