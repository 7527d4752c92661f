// number_to_text: a number as a right-aligned text of a given layout.
//
// A number is laid out in a width (the characters of its integer part,
// sign included) and a number of decimals. The text has the width's
// characters, then "." and the decimals when there are any. Whole numbers
// show their exact digits; decimal numbers are rounded half away from zero
// at the last decimal shown, from their shortest decimal digits (at most
// 16 significant ones; further digits show as 0). A number
// that does not fit, or is not finite, shows as asterisks.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "core/error_launcher.h"
#include "core/settings.h"
#include "core/value.h"

namespace values {

// Own width above this is taken as this.
inline constexpr std::int64_t kMaxOwnWidth = 90;
// A width given as 0 or less means this.
inline constexpr std::int64_t kDefaultWidth = 10;
// Widths and decimals asked for are held to this, so that a wild argument
// cannot ask for a text of gigabytes.
inline constexpr std::int64_t kMaxLayout = 65535;

// The text of a number (any number kind) in its own width and decimals,
// or in the width and decimals given; the FIXED setting makes the own
// decimals those of the DECIMALS setting.
std::string format_number(const core::Settings& settings, const core::Value& number,
                          std::optional<std::int64_t> width = std::nullopt,
                          std::optional<std::int64_t> decimals = std::nullopt);

// The text of a number in exactly its own width and decimals, settings aside.
std::string format_number_as_is(const core::Value& number);

// The service: a number, and width and decimals when given, must be
// numbers; otherwise the argument error 1099 is raised and the handler's
// substitute is the result.
core::Value number_to_text(const core::Settings& settings, core::ErrorLauncher& errors,
                           const core::Value& number,
                           const std::optional<core::Value>& width = std::nullopt,
                           const std::optional<core::Value>& decimals = std::nullopt);

}  // namespace values
