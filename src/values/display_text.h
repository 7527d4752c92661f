// The display text of a value, as printing shows it.
#pragma once

#include <string>

#include "core/settings.h"
#include "core/value.h"

namespace values {

// text: its bytes; number: number_to_text in its own width and decimals;
// date: date_to_text; timestamp: date and time; logical: ".T." / ".F.";
// nil: "NIL"; anything else: nothing.
std::string display_text(const core::Value& value, const core::Settings& settings);

}  // namespace values
