// The pieces the error log is written with: centred headers, the "999,999"
// picture of line numbers, and one line of the file. A setting's value is
// written with values::setting_text.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/file.h"

namespace errors {

// Every line of the log ends with carriage return and line feed.
inline constexpr std::string_view kLogLineEnd = "\r\n";

// The text at position (width - length) / 2, counted from 0, with `fill` on
// both sides up to `width`; a text longer than `width` is cut to it.
std::string center_text(std::string_view text, int width, char fill);

// The line number right-aligned in 7 characters with "," between the
// thousands and the hundreds ("  1,234", "     16"); seven "*" when it
// does not fit.
std::string line_number_picture(std::int64_t line);

// The text and the line end; 0 when all of it was written, else the OS
// error code that stopped it (the full disk when the device took fewer
// bytes without one). The caller then knows the entry is incomplete.
std::uint16_t write_log_line(platform::File& file, std::string_view text = {});

}  // namespace errors
