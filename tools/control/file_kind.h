// What a file that does not read as a memory-variable file seems to be,
// so that `list` can say which command or option reads it: a table in the
// dBASE layout (which the runtime's table layer opens), or a
// memory-variable file of the other record layout.
#pragma once

#include <optional>
#include <string>

namespace tools {

// Nothing when the file looks like neither. `long_names` is the layout it
// was read with.
std::optional<std::string> file_kind_hint(const std::string& path, bool long_names);

}  // namespace tools
