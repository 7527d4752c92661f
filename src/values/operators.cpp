/*
 * Implements the operators "+", "-", "++" and "%" on values of mixed kinds. Each picks a helper by
 * the kinds of its operands; an empty optional means that no case applied or that a date left its
 * range, and both end in substitute, which raises the argument error and returns the handler's
 * value. Numeric results pass through computed_whole and computed_decimal, except that
 * increment_other builds its longs directly. No state is kept between calls.
 */
#include "values/operators.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>

#include "core/error_codes.h"
#include "values/computed_number.h"
#include "values/dates.h"
#include "values/number_text.h"
#include "values/subsystem_codes.h"
#include "values/text_functions.h"

namespace values {
namespace {

constexpr std::uint64_t kMaxTextLength = UINT32_MAX;
// Beyond this many days any move leaves the range of day numbers.
constexpr std::int64_t kDayRange = std::int64_t{1} << 33;

core::Value substitute(core::ErrorLauncher& errors, std::uint16_t general_code,
                       std::uint16_t subcode, const char* operation, core::ValueList args) {
  // When the handler offers no substitute, the operation yields a default Value.
  return errors.raise_base_substitute(general_code, subcode, operation, std::move(args))
      .value_or(core::Value());
}

bool is_one_byte_text(const core::Value& v) { return v.is_text() && v.as_text().size() == 1; }

core::Value join_texts(core::ErrorLauncher& errors, const core::Value& a, const core::Value& b) {
  // Joining with an empty text returns the other operand as it is, with no new text built.
  if (b.as_text().empty()) return a;
  if (a.as_text().empty()) return b;
  if (joined_length_overflows(a.as_text().size(), b.as_text().size())) {
    // Unlike the argument errors, this one takes no substitute: the result is a default Value.
    errors.raise_base(core::kStringOverflow, kStringOverflowSubcode, "+");
    return core::Value();
  }
  return core::Value::text(a.as_text() + b.as_text());
}

core::Value moved_byte(const core::Value& text, const core::Value& number) {
  // The cast to eight bits wraps the sum: code 250 moved by a low byte of 10 gives 4.
  auto code = static_cast<std::uint8_t>(static_cast<unsigned char>(text.as_text()[0]) +
                                        low_byte(number));
  return core::Value::text(std::string(1, static_cast<char>(code)));
}

std::optional<core::Value> day_in_range(std::int64_t day) {
  if (day < INT32_MIN || day > INT32_MAX) return std::nullopt;
  return core::Value::date(static_cast<std::int32_t>(day));
}

// A date moved by a number of days (whole days for a date; a timestamp
// also moves by the fraction); nothing when it leaves the day range.
std::optional<core::Value> moved_date(const core::Value& date, const core::Value& days,
                                      int direction) {
  if (date.kind() == core::ValueKind::date) {
    // Clamping first keeps the 64-bit sum below from overflowing, and a clamped move still lands
    // outside the 32-bit day range.
    std::int64_t whole = std::clamp(days.as_truncated(), -kDayRange, kDayRange);
    return day_in_range(date.day_number() + direction * whole);
  }
  // Worked out in milliseconds so that fractions count: 0.5 days is 43200000.
  double millis = static_cast<double>(date.day_number()) * kMillisPerDay + date.millis() +
                  direction * days.as_double() * kMillisPerDay;
  // Must come before llround, whose result is unspecified for NaN or values beyond 64 bits. The
  // limit itself, about 7.4e17, fits.
  if (!std::isfinite(millis) || std::fabs(millis) > static_cast<double>(kDayRange) * kMillisPerDay) {
    return std::nullopt;
  }
  auto total = static_cast<std::int64_t>(std::llround(millis));
  std::int64_t day = total / kMillisPerDay;
  std::int64_t rest = total % kMillisPerDay;
  // Division truncates towards zero, so -1 ms gives day 0 and rest -1. This turns it into day -1
  // and rest 86399999, keeping the time of day within 0 to 86399999.
  if (rest < 0) {
    rest += kMillisPerDay;
    --day;
  }
  // The earlier limit is wider than 32 bits, so the day is checked again before it is narrowed.
  if (day < INT32_MIN || day > INT32_MAX) return std::nullopt;
  return core::Value::timestamp(static_cast<std::int32_t>(day), static_cast<std::int32_t>(rest));
}

int larger_decimals(const core::Value& a, const core::Value& b) {
  return std::max(a.decimals(), b.decimals());
}

core::Value sum(const core::Value& a, const core::Value& b) {
  if (a.is_whole_number() && b.is_whole_number()) {
    std::int64_t result = 0;
    if (!__builtin_add_overflow(a.as_whole(), b.as_whole(), &result)) return computed_whole(result);
    // The exact sum does not fit in 64 bits, so it is added again as doubles and may lose its last
    // digits.
    return computed_decimal(a.as_double() + b.as_double(), 0);
  }
  return computed_decimal(a.as_double() + b.as_double(), larger_decimals(a, b));
}

core::Value difference(const core::Value& a, const core::Value& b) {
  if (a.is_whole_number() && b.is_whole_number()) {
    std::int64_t result = 0;
    if (!__builtin_sub_overflow(a.as_whole(), b.as_whole(), &result)) return computed_whole(result);
    return computed_decimal(a.as_double() - b.as_double(), 0);
  }
  return computed_decimal(a.as_double() - b.as_double(), larger_decimals(a, b));
}

}  // namespace

bool joined_length_overflows(std::size_t a, std::size_t b) {
  // The first test guards the second: with a at most the limit, the subtraction cannot wrap.
  // Lengths adding up to exactly the limit are allowed.
  return a > kMaxTextLength || b > kMaxTextLength - a;
}

core::Value add(core::ErrorLauncher& errors, const core::Value& a, const core::Value& b) {
  std::optional<core::Value> result;
  // Returns directly, so an overflow in join_texts is not reported a second time as an argument
  // error.
  if (a.is_text() && b.is_text()) return join_texts(errors, a, b);
  if (a.is_date() && b.is_number()) {
    result = moved_date(a, b, +1);
  } else if (a.is_number() && b.is_date()) {
    // Addition takes the date on either side, but a one-byte text must come first: a number plus a
    // text ends in the argument error.
    result = moved_date(b, a, +1);
  } else if (is_one_byte_text(a) && b.is_number()) {
    result = moved_byte(a, b);
  } else if (a.is_number() && b.is_number()) {
    result = sum(a, b);
  }
  if (result) return std::move(*result);
  return substitute(errors, core::kArgumentError, kAddArgumentSubcode, "+", {a, b});
}

core::Value subtract(core::ErrorLauncher& errors, const core::Value& a, const core::Value& b) {
  std::optional<core::Value> result;
  if (a.is_number() && b.is_number()) {
    result = difference(a, b);
  } else if (a.is_date() && b.is_number()) {
    result = moved_date(a, b, -1);
  } else if (a.is_date() && b.is_date()) {
    // Only day numbers count, not the milliseconds. Widening to 64 bits first matters because two
    // 32-bit days can lie further apart than 32 bits hold.
    result = computed_whole(std::int64_t{a.day_number()} - b.day_number());
  }
  if (result) return std::move(*result);
  return substitute(errors, core::kArgumentError, kSubtractArgumentSubcode, "-", {a, b});
}

core::Value increment_other(core::ErrorLauncher& errors, core::Value value) {
  switch (value.kind()) {
    case core::ValueKind::integer:  // 2147483647 goes on as a long number
    case core::ValueKind::long_int: {
      std::int64_t n = value.as_whole();
      // Tested before adding, since n + 1 would overflow a signed integer here.
      if (n == INT64_MAX) return computed_decimal(static_cast<double>(n) + 1.0, 0);
      // The result is a long even when it would fit in 32 bits: a long 5 becomes a long 6.
      // Integers that can stay integers are handled by increment before it calls this.
      return core::Value::long_int(n + 1, core::long_width(static_cast<double>(n + 1)));
    }
    case core::ValueKind::decimal:
      return computed_decimal(value.as_double() + 1.0, value.decimals());
    case core::ValueKind::date:
    case core::ValueKind::timestamp:
      if (std::optional<core::Value> moved = moved_date(value, core::Value::whole(1), +1)) {
        return std::move(*moved);
      }
      // The date left its range, so control falls through to the argument error below.
      break;
    default:
      if (is_one_byte_text(value)) return moved_byte(value, core::Value::whole(1));
      break;
  }
  return substitute(errors, core::kArgumentError, kIncrementArgumentSubcode, "++", {value});
}

core::Value modulus(const core::Settings& settings, core::ErrorLauncher& errors,
                    const core::Value& a, const core::Value& b) {
  if (!a.is_number() || !b.is_number()) {
    return substitute(errors, core::kArgumentError, kModulusArgumentSubcode, "%", {a, b});
  }
  double x = a.as_double();
  double y = b.as_double();
  // Tested before fmod, which gives NaN for a zero divisor.
  if (y == 0.0) {
    // Whatever the handler substitutes, the result is the dividend.
    if (!errors.raise_base_substitute(core::kZeroDivisor, kZeroDivisorSubcode, "%", {a, b}))
      return core::Value();
    return computed_decimal(x, a.decimals());
  }
  double rest = std::fmod(x, y);
  // fmod takes the sign of the dividend, so a remainder with the wrong sign is moved by one
  // divisor: -7 % 3 gives -1 and then 2, and 7 % -3 gives 1 and then -2. An exact 0 must stay 0
  // and is left out.
  if (rest != 0.0 && ((x <= 0 && y > 0) || (x > 0 && y < 0))) rest += y;
  // The setting is held between 0 and kMaxLayout, so the narrowing to int is exact. The operands'
  // own decimals play no part here, unlike in sums.
  auto decimals = static_cast<int>(std::clamp<std::int64_t>(settings.number(core::setting::decimals), 0, kMaxLayout));
  return computed_decimal(rest, decimals);
}

}  // namespace values
