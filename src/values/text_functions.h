// The text functions: length, substring, character codes.
//
// Each checks its arguments and raises the argument error of its own
// subsystem code (operation: the function's name, ARGS: the arguments it
// was given); the handler's substitute value is then the result.
#pragma once

#include <cstdint>
#include <optional>

#include "core/error_launcher.h"
#include "core/value.h"

namespace values {

// The low eight bits of a number cut to a whole number (two's complement):
// -1 gives 255, 256 gives 0, 65.7 gives 65. Not-finite numbers give 0.
std::uint8_t low_byte(const core::Value& number);

// Bytes of a text; element count of an array or a hash (1111 otherwise).
core::Value text_length(core::ErrorLauncher& errors, const core::Value& value);

// Bytes of a text from `start` (1-based; negative counts from the end, 0
// means 1), the rest or at most `count` of them (1110 on bad arguments).
core::Value substring(core::ErrorLauncher& errors, const core::Value& text,
                      const core::Value& start,
                      const std::optional<core::Value>& count = std::nullopt);

// Code of the first byte, 0 for the empty text (1107 for a non-text).
core::Value char_code(core::ErrorLauncher& errors, const core::Value& text);

// The one-byte text of low_byte(number) (1104 for a non-number).
core::Value char_from_code(core::ErrorLauncher& errors, const core::Value& number);

}  // namespace values
