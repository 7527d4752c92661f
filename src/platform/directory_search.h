// One name looked for as the file system's directory search finds it.
#pragma once

#include <string>

namespace platform {

// `name` is converted (native separators) and not empty. Without "*" or "?"
// in its last component it is found when an entry of that name exists and
// is not a directory. With a wildcard the search goes past directories and
// the name is found at the first matching entry that is not one. Entries of
// every attribute (hidden, system, read-only) count.
bool directory_search_finds_file(const std::string& name);

}  // namespace platform
