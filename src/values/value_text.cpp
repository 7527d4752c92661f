/*
 * Turns a value into text by a switch on its kind, with a separate switch for each reader because
 * they differ in what shapes the text. display_text and setting_text hand the settings on to the
 * number and date formatting; value_to_text uses formatters that take no settings. Kinds without a
 * case end as an empty text in the first two, but as a type letter in value_to_text.
 */
#include "values/value_text.h"

#include "platform/ascii_case.h"
#include "values/dates.h"
#include "values/number_text.h"

namespace values {
namespace {

std::string trimmed(const std::string& text) {
  std::size_t first = text.find_first_not_of(' ');
  // An empty or all-blank text stops here; substr would throw on npos.
  if (first == std::string::npos) return {};
  std::size_t last = text.find_last_not_of(' ');
  // For " 42 " first is 1 and last is 2, so two characters are kept.
  return text.substr(first, last - first + 1);
}

std::string logical_text(bool on, bool on_off) {
  if (on_off) return on ? "ON" : "OFF";
  return on ? ".T." : ".F.";
}

}  // namespace

std::string display_text(const core::Value& value, const core::Settings& settings) {
  switch (value.kind()) {
    case core::ValueKind::text:
    case core::ValueKind::memo: return value.as_text();
    case core::ValueKind::integer:
    case core::ValueKind::long_int:
    case core::ValueKind::decimal: return format_number(settings, value);
    case core::ValueKind::date: return date_to_text(value, settings);
    case core::ValueKind::timestamp:
      // The settings reach only the date half; the time of day is made from the milliseconds
      // alone.
      return date_to_text(value, settings) + " " + time_of_day_text(value.millis());
    case core::ValueKind::logical: return logical_text(value.as_logical(), false);
    case core::ValueKind::nil: return "NIL";
    default: return {};
  }
}

std::string value_to_text(const core::Value& value) {
  switch (value.kind()) {
    case core::ValueKind::nil: return "NIL";
    case core::ValueKind::text:
    case core::ValueKind::memo: return value.as_text();
    case core::ValueKind::date: return date_digits(value.day_number());
    case core::ValueKind::timestamp:
      return date_digits(value.day_number()) + " " + time_of_day_text(value.millis());
    case core::ValueKind::logical: return logical_text(value.as_logical(), false);
    case core::ValueKind::integer:
    case core::ValueKind::long_int:
    case core::ValueKind::decimal: return format_number_as_is(value);
    case core::ValueKind::array:
      // Only the count is read, not the elements, so an array nested in itself cannot cause
      // endless recursion.
      return "{ Array of " + std::to_string(value.items().size()) + " Items }";
    case core::ValueKind::hash:
      return "{ Hash of " + std::to_string(value.entries().size()) + " Items }";
    case core::ValueKind::block: return "{|| Block }";
    case core::ValueKind::object: return "{ " + value.class_name() + " Object }";
    default: return std::string("Type: ") + core::type_letter(value);
  }
}

std::string setting_text(const core::Value& value, const core::Settings& settings,
                         bool on_off) {
  switch (value.kind()) {
    case core::ValueKind::text:
    case core::ValueKind::memo: return platform::ascii_upper(value.as_text());
    case core::ValueKind::integer:
    case core::ValueKind::long_int:
    case core::ValueKind::decimal: return trimmed(format_number(settings, value));
    case core::ValueKind::date:
    // A timestamp is written as its date alone here, without the time of day that display_text
    // adds.
    case core::ValueKind::timestamp: return platform::ascii_upper(date_to_text(value, settings));
    case core::ValueKind::logical: return logical_text(value.as_logical(), on_off);
    // nil has no case above, so it gives an empty text, not the "NIL" of the other two functions.
    default: return {};
  }
}

}  // namespace values
