#include "tools/installation_search.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <vector>

#include "tools/installation.h"

namespace tools {
namespace {

namespace fs = std::filesystem;

// The subdirectories of `directory` that are not links, in name order.
std::vector<std::string> subdirectories(const std::string& directory, std::error_code& error) {
  std::vector<std::string> names;
  fs::directory_iterator entries(directory, error);
  for (; !error && entries != fs::directory_iterator(); entries.increment(error)) {
    std::error_code ignored;
    if (entries->is_directory(ignored) && !entries->is_symlink(ignored)) {
      names.push_back(entries->path().filename().string());
    }
  }
  std::sort(names.begin(), names.end());
  return names;
}

void search(const std::string& directory, const SearchVisitor& visit) {
  if (holds_control_file(directory)) visit.installation(directory);
  std::error_code error;
  std::vector<std::string> names = subdirectories(directory, error);
  if (error) {
    visit.unreadable(directory, error.message());
    return;
  }
  for (const std::string& name : names) search((fs::path(directory) / name).string(), visit);
}

}  // namespace

void find_installations(const std::string& root, const SearchVisitor& visit) {
  search(root, visit);
}

}  // namespace tools
