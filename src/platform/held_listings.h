// Directory listings held for the length of one operation. While a
// HeldListings lives, name resolution and existence tests through its
// directory list each directory at most once and answer from that
// listing: reading one installation, or finding a file and then opening
// it, costs one scan of its directory instead of one per name looked at.
// What a name resolves to does not change: the listing is the directory as
// it was when first looked at within the operation.
//
// Operations on one directory nest; the listings go when the outermost
// ends. The platform's own changes through the directory (a file created,
// removed or renamed) drop every listing held, which is taken again when
// next needed.
#pragma once

#include "platform/directory.h"

namespace platform {

class HeldListings {
 public:
  // Keeps each listing that resolution takes through `directory` until the
  // operation ends.
  explicit HeldListings(const Directory& directory);
  // Also takes `listing` as the directory's own, taken just before.
  HeldListings(const Directory& directory, DirectoryListing listing);
  ~HeldListings();
  HeldListings(const HeldListings&) = delete;
  HeldListings& operator=(const HeldListings&) = delete;

 private:
  const Directory& directory_;
};

}  // namespace platform
