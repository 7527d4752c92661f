/*
 * Checks what kind each directory entry is given, first as listed and then with links followed.
 * One real directory holds a file, a folder and links of several sorts; it is listed once, and the
 * entries of that listing are then followed through the same directory handle.
 */
#include "platform/directory_listing.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/directory.h"
#include "support/directory_handle.h"
#include "support/test_support.h"

namespace platform {
namespace {

namespace fs = std::filesystem;
using testing_support::TempDir;
using testing_support::write_file;

TEST(DirectoryListing, FollowsALinkToWhatItLeadsToAndTakesTheRestAsListed) {
  TempDir dir;
  write_file(dir.file("file"), "x");
  fs::create_directory(dir.file("folder"));
  // Link targets are relative to the directory that holds the link, so the current directory does
  // not matter.
  fs::create_symlink("file", dir.file("to_file"));
  fs::create_symlink("folder", dir.file("to_folder"));
  fs::create_symlink("to_file", dir.file("to_link"));
  fs::create_symlink("none", dir.file("dangling"));
  // This link names itself and can never be resolved. Like the dangling one, it is listed as a
  // link and is unknown once followed.
  fs::create_symlink("loop", dir.file("loop"));
  const Directory where = testing_support::directory_handle(dir.path());
  const DirectoryListing listing = list_directory(where);
  ASSERT_TRUE(listing.complete);
  const struct {
    const char* name;
    ListedKind listed;
    ListedKind followed;
  } cases[] = {
      {"file", ListedKind::other, ListedKind::other},
      {"folder", ListedKind::directory, ListedKind::directory},
      {"to_file", ListedKind::link, ListedKind::other},
      {"to_folder", ListedKind::link, ListedKind::directory},
      {"to_link", ListedKind::link, ListedKind::other},
      {"dangling", ListedKind::link, ListedKind::unknown},
      {"loop", ListedKind::link, ListedKind::unknown},
  };
  for (const auto& c : cases) {
    const ListedEntry* entry = first_match_ignoring_case(listing, c.name);
    // Stops the test here, because the next checks dereference the entry.
    ASSERT_NE(entry, nullptr) << c.name;
    EXPECT_EQ(entry->kind, c.listed) << c.name;
    EXPECT_EQ(followed_kind(where, "", *entry), c.followed) << c.name;
  }
  // What the listing tells is not looked at again: an entry gone since
  // keeps its kind.
  fs::remove(dir.file("file"));
  EXPECT_EQ(followed_kind(where, "", {"file", ListedKind::other}), ListedKind::other);
  EXPECT_EQ(followed_kind(where, "", {"file", ListedKind::unknown}),
            ListedKind::unknown);
}

}  // namespace
}  // namespace platform
