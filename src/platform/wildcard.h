// The wildcards of a directory search: "*" and "?".
#pragma once

#include <string_view>

namespace platform {

bool has_wildcard(std::string_view name);

// "*" matches any run of characters (also none), "?" exactly one; other
// characters match themselves without regard to case.
bool matches_wildcard(std::string_view pattern, std::string_view name);

}  // namespace platform
