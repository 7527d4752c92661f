// Matching names without regard to letter case on a file system that tells
// them apart: a name is the first directory entry (in byte order of names)
// that matches it ignoring case, however it was written; the exact spelling
// gets no preference. "FIRMAS.DAT", "firmas.dat" and "Firmas.Dat" thus name
// one file, the same one for every spelling, even when the directory holds
// several entries that differ only in case. Only a-z and A-Z are folded.
//
// Names are resolved relative to a directory handle. Each directory on the
// way is listed once per call, or once per operation while a HeldListings
// holds the handle's listings (platform/held_listings.h).
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/directory.h"
#include "platform/directory_listing.h"

namespace platform {

// The path as it exists on disk, relative to `base` as the path is (or
// absolute): each component is replaced by the first entry of its
// directory (byte order) that matches it ignoring case. Components that
// match nothing, or whose directory cannot be listed, are kept as written,
// so an open of the result fails as the OS says. "." and ".." stay. The
// path is taken as converted (native separators).
std::string resolve_file_name(const Directory& base, std::string_view path);

struct ResolvedEntry {
  std::string path;  // as resolve_file_name gives it
  // What the listings tell of the last component: nothing when it is
  // known not to exist, ListedKind::unknown when the listing could not tell.
  std::optional<ListedKind> kind;
};

// resolve_file_name, with what the listings said of the entry reached.
ResolvedEntry resolve_file_entry(const Directory& base, std::string_view path);

}  // namespace platform
