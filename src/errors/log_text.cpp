#include "errors/log_text.h"

#include "values/dates.h"
#include "values/number_text.h"

namespace errors {
namespace {

constexpr std::int64_t kLargestPictureNumber = 999999;
constexpr std::size_t kPictureWidth = 7;

std::string upper_case(std::string text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return text;
}

std::string trimmed(const std::string& text) {
  std::size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  std::size_t last = text.find_last_not_of(' ');
  return text.substr(first, last - first + 1);
}

std::string logical_text(bool on, bool on_off) {
  if (on_off) return on ? "ON" : "OFF";
  return on ? ".T." : ".F.";
}

}  // namespace

std::string center_text(std::string_view text, int width, char fill) {
  if (width <= 0) return {};
  const auto size = static_cast<std::size_t>(width);
  if (text.size() >= size) return std::string(text.substr(0, size));
  const std::size_t start = (size - text.size()) / 2;
  std::string line(size, fill);
  line.replace(start, text.size(), text);
  return line;
}

std::string value_text(const core::Value& value, const core::Settings& settings, bool on_off) {
  switch (value.kind()) {
    case core::ValueKind::text:
    case core::ValueKind::memo: return upper_case(value.as_text());
    case core::ValueKind::integer:
    case core::ValueKind::long_int:
    case core::ValueKind::decimal: return trimmed(values::format_number(settings, value));
    case core::ValueKind::date:
    case core::ValueKind::timestamp:
      return upper_case(values::date_to_text(value, settings));
    case core::ValueKind::logical: return logical_text(value.as_logical(), on_off);
    default: return {};
  }
}

std::string line_number_picture(std::int64_t line) {
  if (line < 0 || line > kLargestPictureNumber) return std::string(kPictureWidth, '*');
  std::string digits = std::to_string(line);
  if (digits.size() > 3) digits.insert(digits.size() - 3, ",");
  return std::string(kPictureWidth - digits.size(), ' ') + digits;
}

bool write_log_line(platform::File& file, std::string_view text) {
  std::string line(text);
  line += kLogLineEnd;
  return file.write(line).bytes == line.size();
}

}  // namespace errors
