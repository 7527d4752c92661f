#include "values/display_text.h"

namespace values {

std::string display_text(const core::Value& value, const core::Settings& settings) {
  (void)settings;
  switch (value.kind()) {
    case core::ValueKind::text:
    case core::ValueKind::memo: return value.as_text();
    case core::ValueKind::logical: return value.as_logical() ? ".T." : ".F.";
    case core::ValueKind::nil: return "NIL";
    case core::ValueKind::integer:
    case core::ValueKind::long_int: {
      std::string digits = std::to_string(value.as_whole());
      auto width = static_cast<std::size_t>(value.width());
      return digits.size() < width ? std::string(width - digits.size(), ' ') + digits : digits;
    }
    default: return {};
  }
}

}  // namespace values
