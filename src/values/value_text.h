// A value as text, for the three readers that show values: printing (the
// settings shape it), the error messages and the trace (independent of the
// settings), and the error log's settings lines (upper case).
#pragma once

#include <string>

#include "core/settings.h"
#include "core/value.h"

namespace values {

// As printing shows it. text: its bytes; number: number_to_text in its own
// width and decimals; date: date_to_text; timestamp: date and time;
// logical: ".T." / ".F."; nil: "NIL"; anything else: nothing.
std::string display_text(const core::Value& value, const core::Settings& settings);

// As the error messages, the error log and the trace show it, independent
// of the settings. nil "NIL"; text and memo unchanged; date as eight digits
// YYYYMMDD (a timestamp adds a blank and its time of day); logical ".T." /
// ".F."; number in its own width and decimals, not trimmed; array
// "{ Array of N Items }"; hash "{ Hash of N Items }"; code block
// "{|| Block }"; object "{ <class> Object }"; any other kind "Type: " and
// its type letter.
std::string value_to_text(const core::Value& value);

// The text of a setting's value, in upper case: a text as it is, a number
// as its decimal text without blanks around it, a date in the DATE FORMAT
// setting, a logical ".T."/".F." (or "ON"/"OFF" with `on_off`), anything
// else nothing.
std::string setting_text(const core::Value& value, const core::Settings& settings,
                         bool on_off = false);

}  // namespace values
