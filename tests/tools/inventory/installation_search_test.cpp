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
                                  const std::function<void(const std::string&)>& also = {},
                                  std::size_t held_directories = kHeldDirectories) {
    const auto relative = [&](const std::string& directory) {
      std::string below = directory.substr(root_.path().string().size());
      return below.empty() ? "/" : below;
    };
    std::vector<std::string> seen;
    SearchVisitor visitor{
        [&](FoundInstallation found) {
          seen.push_back(relative(found.path) + " (" +
                         std::to_string(found.listing.entries.size()) + ")");
          if (also) also(found.path);
        },
        [&](const std::string& directory, const std::string& reason) {
          seen.push_back(relative(directory) + ": " + reason);
        },
        [&](const std::string& directory, const std::string& ancestor) {
          seen.push_back(relative(directory) + " is " + relative(ancestor));
        },
        {}};
    find_installations(from, visitor, {}, held_directories);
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

// Each level of the comb has a deep branch "c", visited first, and a leaf
// installation "x" that waits meanwhile; keeping one directory open, the
// walk opens every waiting one again from below.
TEST_F(InstallationSearch, FindsTheSameWithFewDirectoriesKeptOpen) {
  std::string level;
  std::vector<std::string> expected;
  for (int depth = 0; depth < 6; ++depth) {
    make_file(level + "x/CONTROLE.OVL");
    level += "c/";
  }
  make_file(level + "CONTROLE.IC");
  expected.push_back("/" + level.substr(0, level.size() - 1) + " (1)");
  for (int depth = 5; depth >= 0; --depth) {
    expected.push_back("/" + level.substr(0, 2 * static_cast<std::size_t>(depth)) + "x (1)");
  }
  for (std::size_t held : {kHeldDirectories, std::size_t{2}, std::size_t{1}}) {
    EXPECT_EQ(search(root_.path().string(), {}, held), expected) << held;
  }
}

// Going back up to a directory it had to close, the walk checks it is the
// one it left: here the way down was moved elsewhere meanwhile, so ".."
// leads somewhere else, and the rest of that directory is not searched.
TEST_F(InstallationSearch, SaysSoWhenTheWayBackUpWasMoved) {
  make_file("a/b/c/CONTROLE.OVL");
  make_file("a/z/CONTROLE.OVL");
  const auto move_away = [&](const std::string&) {
    if (fs::exists(root_.path() / "a/b")) fs::rename(root_.path() / "a/b", root_.path() / "moved");
  };
  EXPECT_EQ(search(root_.path().string(), move_away, 1),
            (std::vector<std::string>{"/a/b/c (1)",
                                      "/a: the tree under it was moved while it was searched"}));
  fs::rename(root_.path() / "moved", root_.path() / "a/b");
  EXPECT_EQ(search(root_.path().string(), move_away),
            (std::vector<std::string>{"/a/b/c (1)", "/a/z (1)"}));
}

}  // namespace
}  // namespace tools
