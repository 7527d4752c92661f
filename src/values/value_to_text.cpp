/*
 * Picks a fixed form for each kind of value, with formatters that are given no settings, so the
 * same value reads the same whatever the settings are.
 */
#include "values/value_to_text.h"

#include "values/dates.h"
#include "values/number_text.h"

namespace values {

std::string value_to_text(const core::Value& value) {
  switch (value.kind()) {
    case core::ValueKind::nil: return "NIL";
    case core::ValueKind::text:
    case core::ValueKind::memo: return value.as_text();
    case core::ValueKind::date: return date_digits(value.day_number());
    case core::ValueKind::timestamp:
      return date_digits(value.day_number()) + " " + time_of_day_text(value.millis());
    case core::ValueKind::logical: return value.as_logical() ? ".T." : ".F.";
    case core::ValueKind::integer:
    case core::ValueKind::long_int:
    case core::ValueKind::decimal: return format_number_as_is(value);
    case core::ValueKind::array:
      // Containers are shown by their size alone; their contents are not visited, so the text
      // stays short however deep they nest.
      return "{ Array of " + std::to_string(value.items().size()) + " Items }";
    case core::ValueKind::hash:
      return "{ Hash of " + std::to_string(value.entries().size()) + " Items }";
    case core::ValueKind::block: return "{|| Block }";
    case core::ValueKind::object: return "{ " + value.class_name() + " Object }";
    // A kind without a case of its own still gives a readable text.
    default: return std::string("Type: ") + core::type_letter(value);
  }
}

}  // namespace values
