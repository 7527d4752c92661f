/*
 * Wraps computed results as values, taking the width from core::long_width in every case, so
 * 32-bit integers are as wide as longs of equal value.
 */
#include "values/computed_number.h"

namespace values {

core::Value computed_whole(std::int64_t n) {
  int width = core::long_width(static_cast<double>(n));
  if (n >= INT32_MIN && n <= INT32_MAX) {
    return core::Value::integer(static_cast<std::int32_t>(n), width);
  }
  return core::Value::long_int(n, width);
}

core::Value computed_decimal(double d, int decimals) {
  return core::Value::decimal(d, core::long_width(d), decimals);
}

}  // namespace values
