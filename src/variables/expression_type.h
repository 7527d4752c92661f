// expression_type: the one-letter type of what a text names.
#pragma once

#include <string>

#include "variables/variable_store.h"

namespace variables {

// For a single name (a letter or "_", then letters, digits and "_"): the
// type letter of the field or variable it names, looked up as read_name
// does, or "U" when neither exists; no error is raised. `options` only
// matter to the expression compiler. There is no expression compiler in
// this system, so any other text gives "UE", the answer for a text that
// does not compile.
std::string expression_type(VariableStore& store, const std::string& text, int options);

}  // namespace variables
