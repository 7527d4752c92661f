/*
 * Matches names against "*" and "?" patterns in one loop that remembers only the last "*" and goes
 * back to it on a mismatch.
 */
#include "platform/wildcard.h"

#include <optional>

#include "platform/ascii_case.h"

namespace platform {
namespace {


}  // namespace

bool has_wildcard(std::string_view name) {
  return name.find_first_of("*?") != std::string_view::npos;
}

bool matches_wildcard(std::string_view pattern, std::string_view name) {
  std::size_t p = 0;
  std::size_t n = 0;
  std::optional<std::size_t> star;  // pattern position after the last "*"
  std::size_t star_name = 0;         // name position that "*" matched up to
  while (n < name.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      star = ++p;
      star_name = n;
    } else if (p < pattern.size() && (pattern[p] == '?' || ascii_upper(pattern[p]) == ascii_upper(name[n]))) {
      ++p;
      ++n;
    } else if (star) {
      // Let the last "*" take one more character and retry: "*ab" on "aab" fails at the second
      // "a", then matches from name position 1.
      p = *star;
      n = ++star_name;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

}  // namespace platform
