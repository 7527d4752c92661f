// The floors of src/ hold only when no file includes a floor above its own
// (or beside it): every floor's library shares the include root src/, so
// the compiler alone would let an upward include of a header through.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace process {
namespace {

namespace fs = std::filesystem;

// What each floor may include: itself and the floors below it, as the
// libraries link them.
const std::map<std::string, std::set<std::string>>& reachable_floors() {
  static const std::map<std::string, std::set<std::string>> floors = [] {
    std::map<std::string, std::set<std::string>> f;
    f["platform"] = {"platform"};
    f["core"] = {"platform", "core"};
    f["values"] = {"platform", "core", "values"};
    f["variables"] = {"platform", "core", "values", "variables"};
    f["console"] = {"platform", "core", "values", "console"};
    f["tables"] = {"platform", "core", "values", "variables", "tables"};
    f["errors"] = {"platform", "core", "values", "variables", "console", "tables", "errors"};
    f["process"] = f["errors"];
    f["process"].insert("process");
    f["report"] = f["process"];
    f["report"].insert("report");
    return f;
  }();
  return floors;
}

// The folder of every `#include "folder/..."` line of a file.
std::vector<std::string> included_floors(const fs::path& file) {
  std::ifstream in(file);
  std::vector<std::string> floors;
  const std::string prefix = "#include \"";
  for (std::string line; std::getline(in, line);) {
    if (line.rfind(prefix, 0) != 0) continue;
    std::string target = line.substr(prefix.size());
    auto slash = target.find('/');
    if (slash != std::string::npos) floors.push_back(target.substr(0, slash));
  }
  return floors;
}

TEST(Floors, NoFileIncludesAFloorAboveOrBesideItsOwn) {
  const fs::path src = fs::path(QM_SOURCE_DIR) / "src";
  std::size_t files = 0;
  for (const auto& [floor, reachable] : reachable_floors()) {
    ASSERT_TRUE(fs::is_directory(src / floor)) << floor;
    for (const auto& entry : fs::recursive_directory_iterator(src / floor)) {
      if (!entry.is_regular_file()) continue;
      ++files;
      for (const std::string& included : included_floors(entry.path())) {
        EXPECT_TRUE(reachable.count(included) == 1)
            << fs::relative(entry.path(), src).string() << " includes " << included;
      }
    }
  }
  EXPECT_GT(files, 100u);
}

}  // namespace
}  // namespace process
