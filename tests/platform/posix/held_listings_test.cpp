/*
 * Shows how a HeldListings object changes name lookups: while it lives, lookups through its
 * Directory handle answer from the listing that the first look took, and afterwards from the disk
 * again. The tests change entries in two ways. Changes made with std::filesystem or write_file go
 * unnoticed by a held listing, while the platform's own create, rename and remove show at once.
 * The holder and the lookups must use the same handle for any of this to apply.
 */
#include "platform/held_listings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/file.h"
#include "platform/file_search.h"
#include "platform/name_resolution.h"
#include "support/directory_handle.h"
#include "support/test_support.h"

namespace platform {
namespace {

namespace fs = std::filesystem;
using testing_support::TempDir;
using testing_support::write_file;

class HeldListingsTest : public ::testing::Test {
 protected:
  void make_file(const std::string& name) { write_file(dir_.file(name), "x"); }

  TempDir dir_;
  const Directory here_ = testing_support::directory_handle(dir_.path());
  FileNameOptions options_;
};

TEST_F(HeldListingsTest, AnOperationSeesTheDirectoryAsItsFirstLookFoundIt) {
  fs::create_directory(dir_.path() / "sub");
  make_file("sub/data.TXT");
  make_file("sub/Data.txt");
  {
    HeldListings operation(here_);
    // Held or not, every spelling reaches the first entry in byte order.
    for (const char* name : {"sub/DATA.TXT", "SUB/data.txt", "sub/Data.Txt"}) {
      EXPECT_EQ(resolve_file_name(here_, name), "sub/Data.txt") << name;
    }
    // Changes made behind the platform's back are not seen until it ends,
    // however many operations nest.
    make_file("sub/DATA.txt");
    // A fresh look would now give "sub/DATA.txt", the only entry left, so any other answer comes
    // from the held listing.
    fs::remove(dir_.path() / "sub/Data.txt");
    {
      // The inner object takes over the outer one's listing instead of looking again.
      HeldListings inner(here_);
      EXPECT_EQ(resolve_file_name(here_, "sub/data.txt"), "sub/Data.txt");
    }
    EXPECT_TRUE(file_exists(here_, "sub/data.txt", options_));
  }
  // The outer object is gone, so this lookup reads the disk.
  EXPECT_EQ(resolve_file_name(here_, "sub/data.txt"), "sub/DATA.txt");
}

// The listings hang off their directory's handle: another handle of the
// same directory takes its own.
TEST_F(HeldListingsTest, EachHandleHoldsItsOwnListings) {
  make_file("Old.txt");
  const Directory other = testing_support::directory_handle(dir_.path());
  HeldListings operation(here_);
  // This look takes the listing; the file made after it is therefore not in it.
  EXPECT_EQ(resolve_file_name(here_, "OLD.TXT"), "Old.txt");
  make_file("OLD.TXT");
  EXPECT_EQ(resolve_file_name(here_, "old.txt"), "Old.txt");
  // "OLD.TXT" sorts before "Old.txt", so a handle that sees both entries answers with the new one.
  EXPECT_EQ(resolve_file_name(other, "old.txt"), "OLD.TXT");
}

TEST_F(HeldListingsTest, ThePlatformsOwnChangesAreSeenAtOnce) {
  make_file("OLD.TXT");
  HeldListings operation(here_);
  // This look has to come before the creation: it takes a listing without the name, so finding the
  // file afterwards shows that the creation reached the held listing.
  EXPECT_FALSE(file_exists(here_, "new.txt", options_));
  ASSERT_TRUE(create_file(here_, "NEW.TXT").ok());
  EXPECT_TRUE(file_exists(here_, "new.txt", options_));
  ASSERT_EQ(rename_file(here_, "old.txt", "Renamed.txt"), 0);
  EXPECT_EQ(resolve_file_name(here_, "RENAMED.TXT"), "Renamed.txt");
  EXPECT_FALSE(file_exists(here_, "old.txt", options_));
  ASSERT_EQ(remove_file(here_, "renamed.txt"), 0);
  EXPECT_FALSE(file_exists(here_, "renamed.txt", options_));
}

TEST_F(HeldListingsTest, AListingHandedOverIsTheOneUsed) {
  make_file("FIRMAS.DAT");
  DirectoryListing listing = list_directory(here_);
  // From here on the disk and the listing disagree: the disk ends up with only "firmas.dat", the
  // listing has only "FIRMAS.DAT".
  make_file("firmas.dat");
  fs::remove(dir_.path() / "FIRMAS.DAT");
  HeldListings operation(here_, std::move(listing));
  EXPECT_EQ(resolve_file_name(here_, "firmas.dat"), "FIRMAS.DAT");
}

TEST_F(HeldListingsTest, ExistenceFollowsLinksAndSkipsDirectories) {
  make_file("TARGET.DAT");
  fs::create_directory(dir_.path() / "FOLDER");
  // Link targets are relative to the directory that holds the link, so these lead to the entries
  // made above.
  fs::create_symlink("TARGET.DAT", dir_.path() / "TO_FILE");
  fs::create_symlink("FOLDER", dir_.path() / "TO_FOLDER");
  fs::create_symlink("NOWHERE", dir_.path() / "DANGLING");
  HeldListings operation(here_);
  // The name of a link does not tell whether it leads to a file, so the answer depends on its
  // target: a file counts, a directory or nothing does not.
  EXPECT_TRUE(file_exists(here_, "to_file", options_));
  EXPECT_FALSE(file_exists(here_, "to_folder", options_));
  EXPECT_FALSE(file_exists(here_, "dangling", options_));
  EXPECT_FALSE(file_exists(here_, "folder", options_));
  EXPECT_TRUE(file_exists(here_, "target.dat", options_));
  EXPECT_FALSE(file_exists(here_, "missing.dat", options_));
}

}  // namespace
}  // namespace platform
