#include "tools/installation_search.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <system_error>
#include <vector>

#include "platform/ascii_case.h"

namespace tools {
namespace {

namespace fs = std::filesystem;

// The files that make a directory an installation, in any letter case: a
// control file, or the companies table of one that has lost its control
// file (a broken installation is still one).
constexpr std::array<const char*, 3> kInstallationFiles = {"CONTROLE.OVL", "CONTROLE.IC",
                                                           "FIRMAS.DAT"};

bool names_installation_file(const std::string& name) {
  return std::any_of(kInstallationFiles.begin(), kInstallationFiles.end(),
                     [&](const char* file) { return platform::equal_ignoring_ascii_case(name, file); });
}

struct Listing {
  bool installation = false;
  std::vector<std::string> subdirectories;  // not links, in name order
};

// One read of the directory, each name taken as it is on disk.
Listing list(const std::string& directory, std::error_code& error) {
  Listing listing;
  fs::directory_iterator entries(directory, error);
  for (; !error && entries != fs::directory_iterator(); entries.increment(error)) {
    std::error_code ignored;
    const std::string name = entries->path().filename().string();
    if (entries->is_directory(ignored)) {
      if (!entries->is_symlink(ignored)) listing.subdirectories.push_back(name);
    } else if (names_installation_file(name)) {
      listing.installation = true;
    }
  }
  std::sort(listing.subdirectories.begin(), listing.subdirectories.end());
  return listing;
}

void search(const std::string& directory, const SearchVisitor& visit) {
  std::error_code error;
  const Listing listing = list(directory, error);
  if (error) {
    visit.unreadable(directory, error.message());
    return;
  }
  if (listing.installation) visit.installation(directory);
  for (const std::string& name : listing.subdirectories) {
    search((fs::path(directory) / name).string(), visit);
  }
}

}  // namespace

void find_installations(const std::string& root, const SearchVisitor& visit) {
  search(root, visit);
}

}  // namespace tools
