/*
 * Counts the operations open on a Directory and keeps its listings while that count is above zero,
 * so repeated lookups of one path within an operation share one scan.
 */
#include "platform/held_listings.h"

namespace platform {

HeldListings::HeldListings(const Directory& directory) : directory_(directory) {
  ++directory_.held_.operations;
}

HeldListings::HeldListings(const Directory& directory, DirectoryListing listing)
    : HeldListings(directory) {
  directory_.held_.listings.emplace_back("", std::move(listing));
}

HeldListings::~HeldListings() {
  if (--directory_.held_.operations == 0) directory_.held_.listings.clear();
}

const DirectoryListing& Directory::listing_of(const std::string& path,
                                              DirectoryListing& taken) const {
  for (const auto& [name, listing] : held_.listings) {
    if (name == path) return listing;
  }
  taken = list_directory(*this, path);
  // Without an operation the result lives in the caller's `taken`, which must outlast the returned
  // reference.
  if (held_.operations == 0) return taken;
  return held_.listings.emplace_back(path, std::move(taken)).second;
}

void Directory::forget_listings() const { held_.listings.clear(); }

}  // namespace platform
