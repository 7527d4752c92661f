#include "tools/inventory/installation_search.h"

#include <algorithm>
#include <array>
#include <system_error>
#include <utility>
#include <vector>

#include "platform/file_names.h"
#include "steps/control_steps.h"
#include "tools/inventory/installation.h"

namespace tools {
namespace {

// The files the report looks for: either control file, or the companies
// table.
constexpr std::array<const char*, 3> kInstallationFiles = {
    steps::kControlFiles[0], steps::kControlFiles[1], steps::kTableTested};

// A link is followed, as opening the file would follow it.
bool is_file(const std::string& directory, const platform::ListedEntry& entry) {
  return platform::followed_kind(directory, entry) == platform::ListedKind::other;
}

// A directory on the way down: the length of its path (the path of the
// deepest one is the only one held) and the names of its subdirectories
// not yet visited, the next one last.
struct Level {
  std::size_t path_length;
  std::vector<std::string> waiting;
};

// Lists the directory once: hands it to the visitor when it is an
// installation, and gives the subdirectories to visit (not links).
std::vector<std::string> visit_directory(const std::string& directory,
                                         const SearchVisitor& visit) {
  platform::DirectoryListing listing = platform::list_directory(directory);
  std::vector<std::string> subdirectories;
  if (!listing.complete) {
    visit.unreadable(directory, failure_reason(std::error_code(listing.error, std::system_category())));
    return subdirectories;
  }
  for (const platform::ListedEntry& entry : listing.entries) {
    if (entry.kind == platform::ListedKind::directory) subdirectories.push_back(entry.name);
  }
  std::sort(subdirectories.begin(), subdirectories.end(), std::greater<>());
  if (counts_as_installation(directory, listing)) visit.installation(directory, std::move(listing));
  return subdirectories;
}

}  // namespace

bool counts_as_installation(const std::string& directory,
                            const platform::DirectoryListing& listing) {
  for (const char* name : kInstallationFiles) {
    const platform::ListedEntry* entry = platform::first_match_ignoring_case(listing, name);
    if (entry != nullptr && is_file(directory, *entry)) return true;
  }
  return false;
}

void find_installations(const std::string& root, const SearchVisitor& visit) {
  std::string path = root;
  std::vector<Level> way_down;
  way_down.push_back({path.size(), visit_directory(path, visit)});
  while (!way_down.empty()) {
    Level& level = way_down.back();
    if (level.waiting.empty()) {
      way_down.pop_back();
      continue;
    }
    path.resize(level.path_length);
    constexpr char kSeparator = platform::kNativeSeparator;
    if (!path.empty() && path.back() != kSeparator) path += kSeparator;
    path += level.waiting.back();
    level.waiting.pop_back();
    std::vector<std::string> below = visit_directory(path, visit);
    way_down.push_back({path.size(), std::move(below)});
  }
}

}  // namespace tools
