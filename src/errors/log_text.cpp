/*
 * Lays out text in fixed widths for the log and writes it line by line, turning a short write into
 * an error code.
 */
#include "errors/log_text.h"

#include "platform/os_error.h"

namespace errors {
namespace {

constexpr std::int64_t kLargestPictureNumber = 999999;
constexpr std::size_t kPictureWidth = 7;

}  // namespace

std::string center_text(std::string_view text, int width, char fill) {
  if (width <= 0) return {};
  const auto size = static_cast<std::size_t>(width);
  if (text.size() >= size) return std::string(text.substr(0, size));
  // The division rounds down, so an odd blank goes to the right: "abc" in width 8 starts at 2,
  // with 2 fills before it and 3 after.
  const std::size_t start = (size - text.size()) / 2;
  std::string line(size, fill);
  line.replace(start, text.size(), text);
  return line;
}

std::string line_number_picture(std::int64_t line) {
  // The limit keeps the width subtraction below from wrapping: 999999 becomes "999,999", exactly 7
  // characters.
  if (line < 0 || line > kLargestPictureNumber) return std::string(kPictureWidth, '*');
  std::string digits = std::to_string(line);
  if (digits.size() > 3) digits.insert(digits.size() - 3, ",");
  return std::string(kPictureWidth - digits.size(), ' ') + digits;
}

std::uint16_t write_log_line(platform::File& file, std::string_view text) {
  std::string line(text);
  line += kLogLineEnd;
  const platform::IoResult written = file.write(line);
  if (written.bytes == line.size()) return 0;
  return written.os_error != 0 ? written.os_error : platform::kDiskFull;
}

}  // namespace errors
