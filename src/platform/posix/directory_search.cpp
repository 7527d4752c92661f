#include "platform/directory_search.h"

#include <sys/stat.h>

#include <optional>

#include "platform/file_names.h"
#include "platform/held_listings.h"
#include "platform/name_resolution.h"
#include "platform/posix/system_calls.h"

namespace platform {
namespace {

// A file is any entry that is not a directory. What the directory listing
// tells is enough, except for a link, which is followed.
bool is_file(const std::string& path, std::optional<ListedKind> kind) {
  if (!kind) return false;
  if (*kind == ListedKind::directory) return false;
  if (*kind == ListedKind::other) return true;
  struct stat info {};
  return os::stat(path.c_str(), &info) == 0 && !S_ISDIR(info.st_mode);
}

// With a wildcard the search goes past directories: the name exists as soon
// as one matching entry is not a directory.
bool any_file_matches(const std::string& directory, std::string_view pattern) {
  std::string where = directory.empty() ? "" : resolve_file_name(directory);
  if (!where.empty() && where.back() != '/') where += '/';
  DirectoryListing taken;
  for (const ListedEntry& entry : HeldListings::listing_of(where, taken).entries) {
    if (matches_wildcard(pattern, entry.name) && is_file(where + entry.name, entry.kind)) {
      return true;
    }
  }
  return false;
}

}  // namespace

bool directory_search_finds_file(const std::string& name) {
  const auto last_separator = name.rfind(kNativeSeparator);
  const std::size_t last_start = last_separator == std::string::npos ? 0 : last_separator + 1;
  const std::string_view last = std::string_view(name).substr(last_start);
  if (has_wildcard(last)) return any_file_matches(name.substr(0, last_start), last);
  const ResolvedEntry entry = resolve_file_entry(name);
  return is_file(entry.path, entry.kind);
}

}  // namespace platform
