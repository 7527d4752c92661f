#include "platform/directory_search.h"

#include <optional>

#include "platform/file_names.h"
#include "platform/name_resolution.h"
#include "platform/wildcard.h"

namespace platform {
namespace {

// A file is any entry that is not a directory. What the directory listing
// tells is enough, except for a link, which is followed.
bool is_file(const Directory& base, const std::string& directory, const ListedEntry& entry) {
  const ListedKind kind = followed_kind(base, directory, entry);
  return kind != ListedKind::directory && kind != ListedKind::unknown;
}

// The directory part as resolution names it: "" for `base` itself, else
// ending in a separator.
std::string listed_directory(const Directory& base, const std::string& directory) {
  std::string where = directory.empty() ? "" : resolve_file_name(base, directory);
  if (!where.empty() && where.back() != '/') where += '/';
  return where;
}

// With a wildcard the search goes past directories: the name exists as soon
// as one matching entry is not a directory.
bool any_file_matches(const Directory& base, const std::string& directory,
                      std::string_view pattern) {
  const std::string where = listed_directory(base, directory);
  DirectoryListing taken;
  for (const ListedEntry& entry : base.listing_of(where, taken).entries) {
    if (matches_wildcard(pattern, entry.name) && is_file(base, where, entry)) return true;
  }
  return false;
}

}  // namespace

bool directory_search_finds_file(const Directory& base, const std::string& name) {
  const auto last_separator = name.rfind(kNativeSeparator);
  const std::size_t last_start = last_separator == std::string::npos ? 0 : last_separator + 1;
  const std::string_view last = std::string_view(name).substr(last_start);
  if (has_wildcard(last)) return any_file_matches(base, name.substr(0, last_start), last);
  const ResolvedEntry entry = resolve_file_entry(base, name);
  if (!entry.kind) return false;
  const auto slash = entry.path.rfind('/');
  const std::string directory = slash == std::string::npos ? "" : entry.path.substr(0, slash + 1);
  return is_file(base, directory, {entry.path.substr(directory.size()), *entry.kind});
}

}  // namespace platform
