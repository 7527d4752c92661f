#include "platform/held_listings.h"

#include "platform/file_names.h"

namespace platform {
namespace {

// The innermost scope of this thread: the one stack that the free
// functions of name resolution reach the scopes through.
thread_local HeldListings* innermost = nullptr;

// The directory as resolution names it: ending in one separator, except
// the current directory, which is "".
std::string as_listed(std::string_view directory) {
  while (directory.size() > 1 && directory.back() == kNativeSeparator) directory.remove_suffix(1);
  std::string name(directory);
  if (name.empty() || name == ".") return "";
  if (name.back() != kNativeSeparator) name += kNativeSeparator;
  return name;
}

}  // namespace

HeldListings::HeldListings() : outer_(innermost) { innermost = this; }

HeldListings::HeldListings(std::string_view directory) : HeldListings() {
  written_ = as_listed(directory);
}

HeldListings::HeldListings(std::string_view directory, DirectoryListing listing)
    : HeldListings(directory) {
  listings_.emplace_back(written_, std::move(listing));
}

HeldListings::~HeldListings() { innermost = outer_; }

const DirectoryListing& HeldListings::listing_of(const std::string& directory,
                                                 DirectoryListing& taken) {
  for (const HeldListings* scope = innermost; scope != nullptr; scope = scope->outer_) {
    for (const auto& [name, listing] : scope->listings_) {
      if (name == directory) return listing;
    }
  }
  taken = list_directory(directory);
  if (innermost == nullptr) return taken;
  return innermost->listings_.emplace_back(directory, std::move(taken)).second;
}

std::size_t HeldListings::written_directory_length(std::string_view path) {
  for (const HeldListings* scope = innermost; scope != nullptr; scope = scope->outer_) {
    const std::string& written = scope->written_;
    if (!written.empty() && path.size() > written.size() && path.starts_with(written)) {
      return written.size();
    }
  }
  return 0;
}

void HeldListings::forget_all() {
  for (HeldListings* scope = innermost; scope != nullptr; scope = scope->outer_) {
    scope->listings_.clear();
  }
}

}  // namespace platform
