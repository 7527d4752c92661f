// Numbers made by a computation (sums, differences, increments, remainders).
//
// Their display width follows the rule for computed values: 10, or 20 below
// -999999999 or above 9999999999. Whole numbers made from counts and
// literals use Value::whole instead, whose integers switch to 20 above
// 999999999 already.
#pragma once

#include <cstdint>

#include "core/value.h"

namespace values {

// An integer number when the value fits in 32 bits, else a long number.
core::Value computed_whole(std::int64_t n);
core::Value computed_decimal(double d, int decimals);

}  // namespace values
