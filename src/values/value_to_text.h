// value_to_text: a value as the error messages, the error log and the trace
// show it, independent of the settings.
#pragma once

#include <string>

#include "core/value.h"

namespace values {

// nil "NIL"; text and memo unchanged; date as eight digits YYYYMMDD (a
// timestamp adds a blank and its time of day); logical ".T." / ".F.";
// number in its own width and decimals, not trimmed; array
// "{ Array of N Items }"; hash "{ Hash of N Items }"; code block
// "{|| Block }"; object "{ <class> Object }"; any other kind
// "Type: " and its type letter.
std::string value_to_text(const core::Value& value);

}  // namespace values
