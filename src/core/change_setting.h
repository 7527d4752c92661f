// change_setting: reads or changes one numbered setting, by its kind's rules.
#pragma once

#include <optional>

#include "core/services.h"

namespace core {

// Returns the setting's value before the call (nil for an unknown number).
// With a value, the setting changes when the value suits its kind; `extra`
// true opens a file-name setting's file (in the services' directory) for
// appending.
Value change_setting(Services& services, int number,
                     const std::optional<Value>& value = std::nullopt,
                     const std::optional<Value>& extra = std::nullopt);

// The text rule of logical settings: a text beginning with ON gives true,
// one beginning with OFF false (letters a-z in either case); anything else
// gives nothing.
std::optional<bool> logical_from_text(const std::string& text);

// True when the first run of the letter Y in a date format is at least four
// letters long.
bool format_has_century(const std::string& format);

}  // namespace core
