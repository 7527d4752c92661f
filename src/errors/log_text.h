// The pieces the error log is written with: centred headers, the text of a
// setting's value, the "999,999" picture of line numbers, and one line of
// the file.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/settings.h"
#include "core/value.h"
#include "platform/file.h"

namespace errors {

// Every line of the log ends with carriage return and line feed.
inline constexpr std::string_view kLogLineEnd = "\r\n";

// The text at position (width - length) / 2, counted from 0, with `fill` on
// both sides up to `width`; a text longer than `width` is cut to it.
std::string center_text(std::string_view text, int width, char fill);

// The text of a setting's value, in upper case: a text as it is, a number
// as its decimal text without blanks around it, a date in the DATE FORMAT
// setting, a logical ".T."/".F." (or "ON"/"OFF" with `on_off`), anything
// else nothing.
std::string value_text(const core::Value& value, const core::Settings& settings,
                       bool on_off = false);

// The line number right-aligned in 7 characters with "," between the
// thousands and the hundreds ("  1,234", "     16"); seven "*" when it
// does not fit.
std::string line_number_picture(std::int64_t line);

// The text and the line end; false when not all of it was written (the
// caller then knows the entry is incomplete; nothing is reported).
bool write_log_line(platform::File& file, std::string_view text = {});

}  // namespace errors
