/*
 * Searches a listing in one pass; the result points into it and lasts only while its entries stay
 * unchanged.
 */
#include "platform/directory_listing.h"

#include "platform/ascii_case.h"

namespace platform {

const ListedEntry* first_match_ignoring_case(const DirectoryListing& listing,
                                             std::string_view name) {
  const ListedEntry* match = nullptr;
  for (const ListedEntry& entry : listing.entries) {
    if (!equal_ignoring_ascii_case(entry.name, name)) continue;
    // Of "ReadMe" and "README" the latter wins, because "A" sorts before "a".
    if (match == nullptr || entry.name < match->name) match = &entry;
  }
  return match;
}

}  // namespace platform
