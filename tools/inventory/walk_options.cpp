#include "tools/inventory/walk_options.h"

#include <algorithm>
#include <optional>

namespace tools {
namespace {

// The set at the start of `glob` ("[" already behind it) and whether it
// holds `c`; `length` is the set's length up to and with its "]", or 0
// when it has none (the "[" is then an ordinary character).
bool set_holds(std::string_view glob, char c, std::size_t& length) {
  std::size_t i = 0;
  const bool negated = i < glob.size() && (glob[i] == '!' || glob[i] == '^');
  if (negated) ++i;
  bool held = false;
  // A "]" first in the set is a member, not its end.
  for (bool first = true; i < glob.size() && (first || glob[i] != ']'); first = false) {
    char low = glob[i];
    if (low == '\\' && i + 1 < glob.size()) low = glob[++i];
    char high = low;
    if (i + 2 < glob.size() && glob[i + 1] == '-' && glob[i + 2] != ']') {
      high = glob[i + 2];
      if (high == '\\' && i + 3 < glob.size()) high = glob[++i + 2];
      i += 2;
    }
    const auto u = static_cast<unsigned char>(c);
    held = held || (static_cast<unsigned char>(low) <= u && u <= static_cast<unsigned char>(high));
    ++i;
  }
  if (i >= glob.size()) {
    length = 0;
    return false;
  }
  length = i + 1;
  return held != negated;
}

// Whether the element of `glob` at `g` (not a "*") matches `c`; `length`
// is the element's length.
bool element_matches(std::string_view glob, std::size_t g, char c, std::size_t& length) {
  length = 1;
  if (glob[g] == '?') return true;
  if (glob[g] == '[') {
    std::size_t set_length = 0;
    const bool held = set_holds(glob.substr(g + 1), c, set_length);
    if (set_length != 0) {
      length = set_length + 1;
      return held;
    }
  }
  if (glob[g] == '\\' && g + 1 < glob.size()) {
    length = 2;
    return glob[g + 1] == c;
  }
  return glob[g] == c;
}

}  // namespace

bool glob_matches(std::string_view glob, std::string_view name) {
  // The position after the last "*" and the name's position it was tried
  // at: on a mismatch, the star takes one character more.
  std::optional<std::size_t> star_glob;
  std::size_t star_name = 0;
  std::size_t g = 0;
  std::size_t n = 0;
  while (n < name.size()) {
    if (g < glob.size() && glob[g] == '*') {
      star_glob = ++g;
      star_name = n;
      continue;
    }
    std::size_t length = 0;
    if (g < glob.size() && element_matches(glob, g, name[n], length)) {
      g += length;
      ++n;
      continue;
    }
    if (!star_glob) return false;
    g = *star_glob;
    n = ++star_name;
  }
  while (g < glob.size() && glob[g] == '*') ++g;
  return g == glob.size();
}

bool walk_enters(const WalkOptions& options, std::string_view name, std::size_t depth) {
  if (options.max_depth && depth > *options.max_depth) return false;
  return std::none_of(options.excluded.begin(), options.excluded.end(),
                      [&](const std::string& glob) { return glob_matches(glob, name); });
}

bool walk_keeps_to(const WalkOptions& options, const platform::DirectoryIdentity& folder,
                   const platform::DirectoryIdentity& directory) {
  return !options.one_file_system || folder.device == directory.device;
}

}  // namespace tools
