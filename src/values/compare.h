// Comparing texts and numbers: -1, 0 or +1.
#pragma once

#include <string_view>

#include "core/settings.h"
#include "core/value.h"

namespace values {

// Bytes compare as unsigned numbers; the first difference decides. When
// one text begins with the other: under an exact comparison the shorter is
// smaller (trailing blanks of the longer ignored); otherwise `a` equals `b`
// as long as `a` is at least as long, so "UE" equals "U" and every text
// equals "", but "U" is smaller than "UE".
int compare_text(std::string_view a, std::string_view b, bool exact);
// The same under the EXACT setting.
int compare_text(const core::Settings& settings, std::string_view a, std::string_view b);

// Numbers by value: whole numbers as 64-bit integers, otherwise as binary64.
int compare_numbers(const core::Value& a, const core::Value& b);

}  // namespace values
