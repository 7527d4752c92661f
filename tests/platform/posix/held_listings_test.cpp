#include "platform/held_listings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/file.h"
#include "platform/file_search.h"
#include "platform/name_resolution.h"
#include "support/test_support.h"

namespace platform {
namespace {

namespace fs = std::filesystem;
using testing_support::ScopedCwd;
using testing_support::TempDir;
using testing_support::write_file;

class HeldListingsTest : public ::testing::Test {
 protected:
  void make_file(const std::string& name) { write_file(dir_.file(name), "x"); }

  TempDir dir_;
  ScopedCwd cwd_{dir_.path()};
  FileNameOptions options_;
};

TEST_F(HeldListingsTest, AnOperationSeesTheDirectoryAsItsFirstLookFoundIt) {
  fs::create_directory(dir_.path() / "sub");
  make_file("sub/data.TXT");
  make_file("sub/Data.txt");
  {
    HeldListings operation;
    // Held or not, every spelling reaches the first entry in byte order.
    for (const char* name : {"sub/DATA.TXT", "SUB/data.txt", "sub/Data.Txt"}) {
      EXPECT_EQ(resolve_file_name(name), "sub/Data.txt") << name;
    }
    // Changes made behind the platform's back are not seen until it ends.
    make_file("sub/DATA.txt");
    fs::remove(dir_.path() / "sub/Data.txt");
    EXPECT_EQ(resolve_file_name("sub/data.txt"), "sub/Data.txt");
    EXPECT_TRUE(file_exists("sub/data.txt", options_));
  }
  EXPECT_EQ(resolve_file_name("sub/data.txt"), "sub/DATA.txt");
}

TEST_F(HeldListingsTest, ThePlatformsOwnChangesAreSeenAtOnce) {
  make_file("OLD.TXT");
  HeldListings operation;
  EXPECT_FALSE(file_exists("new.txt", options_));
  ASSERT_TRUE(create_file("NEW.TXT").ok());
  EXPECT_TRUE(file_exists("new.txt", options_));
  ASSERT_EQ(rename_file("old.txt", "Renamed.txt"), 0);
  EXPECT_EQ(resolve_file_name("RENAMED.TXT"), "Renamed.txt");
  EXPECT_FALSE(file_exists("old.txt", options_));
  ASSERT_EQ(remove_file("renamed.txt"), 0);
  EXPECT_FALSE(file_exists("renamed.txt", options_));
}

TEST_F(HeldListingsTest, ADirectoryTakenAsWrittenIsNotMatchedAgain) {
  // "INST" sorts before "Inst": without a scope every spelling reaches it.
  fs::create_directory(dir_.path() / "INST");
  fs::create_directory(dir_.path() / "Inst");
  make_file("INST/FIRMAS.DAT");
  make_file("Inst/firmas.dat");
  EXPECT_EQ(resolve_file_name("Inst/FIRMAS.DAT"), "INST/FIRMAS.DAT");
  for (const char* written : {"Inst", "Inst/", "Inst//"}) {
    HeldListings installation(written);
    EXPECT_EQ(resolve_file_name("Inst/FIRMAS.DAT"), "Inst/firmas.dat") << written;
    EXPECT_EQ(resolve_file_name("inst/FIRMAS.DAT"), "INST/FIRMAS.DAT") << written;
    EXPECT_TRUE(file_exists("Inst/Firmas.Dat", options_)) << written;
  }
  // A listing handed over is the one used.
  HeldListings installation("Inst", list_directory("INST"));
  EXPECT_EQ(resolve_file_name("Inst/firmas.dat"), "Inst/FIRMAS.DAT");
}

TEST_F(HeldListingsTest, ExistenceFollowsLinksAndSkipsDirectories) {
  make_file("TARGET.DAT");
  fs::create_directory(dir_.path() / "FOLDER");
  fs::create_symlink("TARGET.DAT", dir_.path() / "TO_FILE");
  fs::create_symlink("FOLDER", dir_.path() / "TO_FOLDER");
  fs::create_symlink("NOWHERE", dir_.path() / "DANGLING");
  HeldListings operation;
  EXPECT_TRUE(file_exists("to_file", options_));
  EXPECT_FALSE(file_exists("to_folder", options_));
  EXPECT_FALSE(file_exists("dangling", options_));
  EXPECT_FALSE(file_exists("folder", options_));
  EXPECT_TRUE(file_exists("target.dat", options_));
  EXPECT_FALSE(file_exists("missing.dat", options_));
}

}  // namespace
}  // namespace platform
