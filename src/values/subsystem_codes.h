// The subsystem codes of the operators and the text and number functions:
// which operation met the failure. They travel with a general code of
// core/error_codes.h and are shown after the subsystem ("BASE/1081").
#pragma once

#include <cstdint>

namespace values {

// A value of the wrong kind for the operation.
constexpr std::uint16_t kAddArgumentSubcode = 1081;
constexpr std::uint16_t kSubtractArgumentSubcode = 1082;
constexpr std::uint16_t kModulusArgumentSubcode = 1085;
constexpr std::uint16_t kIncrementArgumentSubcode = 1086;
constexpr std::uint16_t kNumberToTextArgumentSubcode = 1099;
constexpr std::uint16_t kCharFromCodeArgumentSubcode = 1104;
constexpr std::uint16_t kCharCodeArgumentSubcode = 1107;
constexpr std::uint16_t kSubstringArgumentSubcode = 1110;
constexpr std::uint16_t kTextLengthArgumentSubcode = 1111;

// A joined text longer than a text can be.
constexpr std::uint16_t kStringOverflowSubcode = 1209;
// A modulus by zero.
constexpr std::uint16_t kZeroDivisorSubcode = 1341;

}  // namespace values
