// One directory's entries, read in one pass: their names and what each is,
// as the directory itself tells it where it can (no look at each entry).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform {

class Directory;

enum class ListedKind : unsigned char {
  directory,
  link,     // a symbolic link: what it leads to is not known
  other,    // a file, or anything else that is no directory and no link
  unknown,  // the directory did not tell, and asking failed
};

struct ListedEntry {
  std::string name;
  ListedKind kind;
};

struct DirectoryListing {
  bool complete = false;  // the directory was read to its end
  int error = 0;          // the system's error code when it was not
  std::vector<ListedEntry> entries;  // in the order the directory gives, no "." or ".."
};

// The entries of the directory `path` leads to from `base` ("" for `base`
// itself), as converted (native separators); links on the way followed.
DirectoryListing list_directory(const Directory& base, const std::string& path = "");

// What an entry of the directory `path` (from `base`, "" for `base`
// itself, else ending in a separator) leads to, a link followed as opening
// it would follow it: directory or other, or unknown when it leads nowhere
// (a dangling link, a loop) or the look failed. An entry the listing
// already tells as a directory or other is taken as it is told.
ListedKind followed_kind(const Directory& base, const std::string& path,
                         const ListedEntry& entry);

// The entry that equals `name` ignoring the case of a-z and A-Z; the lowest
// in byte order of names when several do, so the choice depends neither on
// the spelling nor on the order the directory lists them in. Null when none.
const ListedEntry* first_match_ignoring_case(const DirectoryListing& listing,
                                             std::string_view name);

}  // namespace platform
