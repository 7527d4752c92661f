/*
 * Chooses the display text by the value's kind, leaving numbers to format_number and dates to
 * date_to_text, both of which follow the settings.
 */
#include "values/display_text.h"

#include "values/dates.h"
#include "values/number_text.h"

namespace values {

std::string display_text(const core::Value& value, const core::Settings& settings) {
  switch (value.kind()) {
    case core::ValueKind::text:
    case core::ValueKind::memo: return value.as_text();
    case core::ValueKind::integer:
    case core::ValueKind::long_int:
    case core::ValueKind::decimal: return format_number(settings, value);
    case core::ValueKind::date: return date_to_text(value, settings);
    case core::ValueKind::timestamp:
      // With the empty date only the date part is blanked; the time still follows.
      return date_to_text(value, settings) + " " + time_of_day_text(value.millis());
    case core::ValueKind::logical: return value.as_logical() ? ".T." : ".F.";
    case core::ValueKind::nil: return "NIL";
    default: return {};
  }
}

}  // namespace values
