// Directory listings held for the length of one operation. While a
// HeldListings lives, name resolution and existence tests list each
// directory at most once and answer from that listing: reading one
// installation, or finding a file and then opening it, costs one scan of
// its directory instead of one per name looked at. What a name resolves to
// does not change: the listing is the directory as it was when first
// looked at within the operation.
//
// Scopes nest; an inner one sees the listings of the outer ones. The
// platform's own changes to a directory (a file created, removed or
// renamed) drop every listing held, which is taken again when next needed.
// Listings are held per thread.
#pragma once

#include <deque>
#include <string>
#include <string_view>
#include <utility>

#include "platform/directory_listing.h"

namespace platform {

class HeldListings {
 public:
  // Keeps each listing that resolution takes until the scope ends.
  HeldListings();
  // Also takes `directory` as written: names in it are resolved from its
  // listing without matching its own components again. `listing`, when
  // given, is that listing, taken just before.
  explicit HeldListings(std::string_view directory);
  HeldListings(std::string_view directory, DirectoryListing listing);
  ~HeldListings();
  HeldListings(const HeldListings&) = delete;
  HeldListings& operator=(const HeldListings&) = delete;

  // --- For name resolution ---

  // The listing of `directory`, as resolution names it ("" for the current
  // directory, else ending in a separator): from the scopes, else taken
  // now, kept by the innermost scope when there is one and put in `taken`
  // when there is none.
  static const DirectoryListing& listing_of(const std::string& directory,
                                            DirectoryListing& taken);
  // The length of the beginning of `path` that is a directory a scope takes
  // as written, its separator included; 0 when there is none.
  static std::size_t written_directory_length(std::string_view path);
  // A directory changed: nothing held can be trusted any more.
  static void forget_all();

 private:
  HeldListings* outer_;
  std::string written_;  // the directory taken as written, with its separator
  // By directory; a deque, so that what listing_of returned stays put.
  std::deque<std::pair<std::string, DirectoryListing>> listings_;
};

}  // namespace platform
