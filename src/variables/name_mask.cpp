/*
 * Builds the expression that the constructor compiles, and takes a name when the result of
 * matching equals include.
 */
#include "variables/name_mask.h"

namespace variables {

// The mask a*b? becomes (?i)\ba.*b.?\b.
std::string NameMask::pattern_for(std::string_view mask) {
  std::string pattern = "(?i)\\b";
  for (std::size_t i = 0; i < mask.size(); ++i) {
    char c = mask[i];
    if (c == '*') {
      pattern += i == 0 ? "[^ ].*" : ".*";
    } else if (c == '.') {
      pattern += "\\.";
    } else if (c == '?') {
      pattern += ".?";
    } else {
      pattern += c;
    }
  }
  return pattern + "\\b";
}

bool NameMask::selects(std::string_view name, bool include) const {
  return matches(name) == include;
}

}  // namespace variables
