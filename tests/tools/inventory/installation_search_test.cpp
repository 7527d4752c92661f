#include "tools/inventory/installation_search.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/test_support.h"

namespace tools {
namespace {

namespace fs = std::filesystem;
using testing_support::TempDir;
using testing_support::write_file;

class InstallationSearch : public ::testing::Test {
 protected:
  void make_file(const std::string& name) {
    fs::create_directories((root_.path() / name).parent_path());
    write_file(root_.file(name), "x");
  }

  // What the search reported, in order: "dir" for an installation (with
  // the names of the listing handed over), "dir: reason" for a failure.
  std::vector<std::string> search(const std::string& from,
                                  const std::function<void(const std::string&)>& also = {}) {
    const auto relative = [&](const std::string& directory) {
      std::string below = directory.substr(root_.path().string().size());
      return below.empty() ? "/" : below;
    };
    std::vector<std::string> seen;
    SearchVisitor visitor{
        [&](const std::string& directory, platform::DirectoryListing listing) {
          seen.push_back(relative(directory) + " (" + std::to_string(listing.entries.size()) + ")");
          if (also) also(directory);
        },
        [&](const std::string& directory, const std::string& reason) {
          seen.push_back(relative(directory) + ": " + reason);
        }};
    find_installations(from, visitor);
    return seen;
  }

  TempDir root_;
};

TEST_F(InstallationSearch, FindsControlFilesDepthFirstInByteOrder) {
  make_file("CONTROLE.IC");
  make_file("b/controle.ovl");
  make_file("b/FIRMAS.DAT");
  make_file("B/x/Controle.Ic");
  make_file("a/deep/er/CONTROLE.OVL");
  make_file("not/OTHER.OVL");
  fs::create_directories(root_.path() / "dir/CONTROLE.OVL");  // a directory is no control file
  fs::create_directory_symlink(root_.path() / "b", root_.path() / "link");  // not followed
  fs::create_symlink("../CONTROLE.IC", root_.path() / "not/CONTROLE.IC");  // a file through a link
  const std::vector<std::string> expected = {"/ (7)", "/B/x (1)", "/a/deep/er (1)",
                                             "/b (2)", "/not (2)"};
  EXPECT_EQ(search(root_.path().string()), expected);
  EXPECT_EQ(search(root_.path().string() + "/")[1], "/B/x (1)");
}

TEST_F(InstallationSearch, HandsEachInstallationOverBeforeGoingOn) {
  make_file("a/CONTROLE.OVL");
  fs::create_directory(root_.path() / "b");
  // Made while the first installation is being read: found all the same.
  const std::vector<std::string> expected = {"/a (1)", "/b/new (1)"};
  EXPECT_EQ(search(root_.path().string(),
                   [&](const std::string&) {
                     if (!fs::exists(root_.path() / "b/new")) make_file("b/new/CONTROLE.IC");
                   }),
            expected);
}

TEST_F(InstallationSearch, GoesDownALongChainAndTellsWhatItCannotList) {
  std::string chain;
  for (int level = 0; level < 500; ++level) chain += "d/";
  make_file(chain + "CONTROLE.OVL");
  const std::string bottom = "/" + chain.substr(0, chain.size() - 1);
  EXPECT_EQ(search(root_.path().string()), std::vector<std::string>{bottom + " (1)"});

  make_file("file");
  EXPECT_EQ(search(root_.file("file")), std::vector<std::string>{"/file: Not a directory"});
}

}  // namespace
}  // namespace tools
