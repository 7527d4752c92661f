/*
 * Turns a path into the spelling its directories list, matching names without regard to case.
 * Components are taken from left to right, and the directory resolved so far is listed to find the
 * next one, so an early match decides where later names are looked up. The kind returned belongs
 * to the last component: none once a name is known to be absent, unknown where no listing settles
 * it.
 */
#include "platform/name_resolution.h"

#include <algorithm>
#include <vector>

namespace platform {
namespace {

std::vector<std::string_view> components_of(std::string_view path) {
  std::vector<std::string_view> components;
  std::size_t start = 0;
  // Empty pieces are skipped: "a//b/" gives "a" and "b". The views point into `path`, which must
  // outlive them.
  while (start <= path.size()) {
    const auto end = std::min(path.find('/', start), path.size());
    if (end > start) components.push_back(path.substr(start, end - start));
    start = end + 1;
  }
  return components;
}

}  // namespace

ResolvedEntry resolve_file_entry(const Directory& base, std::string_view path) {
  ResolvedEntry entry{std::string(path), ListedKind::unknown};
  if (path.empty()) return entry;
  // The root stays as it is.
  std::string resolved = path.front() == '/' ? "/" : "";
  bool lost = false;  // a component matched nothing: the rest cannot exist
  for (const std::string_view component : components_of(path)) {
    if (!resolved.empty() && resolved.back() != '/') resolved += '/';
    if (lost || component == "." || component == "..") {
      resolved += component;
      entry.kind = lost ? std::nullopt : std::optional(ListedKind::unknown);
      continue;
    }
    DirectoryListing taken;
    const DirectoryListing& listing = base.listing_of(resolved, taken);
    const ListedEntry* match =
        listing.complete ? first_match_ignoring_case(listing, component) : nullptr;
    // An incomplete listing proves nothing absent, so the component keeps its given spelling and
    // the search goes on.
    lost = listing.complete && match == nullptr;
    resolved += match != nullptr ? std::string_view(match->name) : component;
    entry.kind = match != nullptr ? std::optional(match->kind)
                 : lost           ? std::nullopt
                                  : std::optional(ListedKind::unknown);
  }
  if (path.back() == '/' && resolved.back() != '/') resolved += '/';
  entry.path = std::move(resolved);
  return entry;
}

std::string resolve_file_name(const Directory& base, std::string_view path) {
  return resolve_file_entry(base, path).path;
}

}  // namespace platform
