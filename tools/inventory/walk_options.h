// What a --recursive walk leaves out, as the command line asks: the
// directories on other file systems than the folder's, directories by
// name, and those deeper than a depth. The walk asks before it enters a
// directory; what it leaves out is neither searched nor said.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/directory.h"

namespace tools {

struct WalkOptions {
  bool one_file_system = false;           // only the folder's own file system
  std::vector<std::string> excluded;      // globs on a directory's name
  std::optional<std::size_t> max_depth;   // the folder itself is at depth 0
};

// Whether `glob` matches the whole of `name`, letter case counting: "*" any
// run of characters (none too), "?" any one, "[...]" one of a set ("a-z" a
// range; "[!...]" or "[^...]" one outside it), "\" the next character as
// itself. A "[" with no "]" after it is itself.
bool glob_matches(std::string_view glob, std::string_view name);

// Whether the walk goes into the subdirectory `name` at `depth` (the
// folder's own subdirectories are at depth 1).
bool walk_enters(const WalkOptions& options, std::string_view name, std::size_t depth);

// Whether a directory the walk has opened lies on a file system it keeps
// to: the folder's own, when one_file_system says so.
bool walk_keeps_to(const WalkOptions& options, const platform::DirectoryIdentity& folder,
                   const platform::DirectoryIdentity& directory);

}  // namespace tools
