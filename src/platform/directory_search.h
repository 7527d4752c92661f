// One name looked for as the file system's directory search finds it.
#pragma once

#include <string>

#include "platform/directory.h"

namespace platform {

// `name` is converted (native separators), not empty, and taken relative
// to `base`. Without "*" or "?" in its last component it is found when an
// entry of that name exists and is not a directory. With a wildcard the
// search goes past directories and the name is found at the first matching
// entry that is not one. Entries of every attribute (hidden, system,
// read-only) count.
bool directory_search_finds_file(const Directory& base, const std::string& name);

}  // namespace platform
