// Files through the Windows file functions: share modes are the system's
// own, so two opens within one process already conflict.
#include "platform/file.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "platform/directory_search.h"
#include "platform/file_search.h"
#include "platform/os_error.h"
#include "platform/replacement_file.h"
#include "support/directory_handle.h"
#include "support/test_support.h"

namespace platform {
namespace {

using testing_support::read_file;
using testing_support::TempDir;
using testing_support::write_file;

class WindowsFileTest : public ::testing::Test {
 protected:
  // The files are named relative to the test's directory, opened as a
  // handle; the process works elsewhere.
  TempDir dir_;
  const Directory here_ = testing_support::directory_handle(dir_.path());
};

TEST_F(WindowsFileTest, WritesReadsSeeksAndReadsAtAnOffsetWithoutMoving) {
  OpenResult created = create_file(here_, "DATA.BIN");
  ASSERT_TRUE(created.ok());
  EXPECT_EQ(created.file.write("abcdef").bytes, 6u);
  EXPECT_EQ(created.file.size().value, 6u);
  EXPECT_EQ(created.file.seek(2).value, 2u);
  char piece[3] = {};
  EXPECT_EQ(created.file.read_at(4, piece, 3).bytes, 2u);  // the end comes first
  EXPECT_EQ(std::string(piece, 2), "ef");
  EXPECT_EQ(created.file.read(piece, 2).bytes, 2u);       // still at 2
  EXPECT_EQ(std::string(piece, 2), "cd");
  EXPECT_EQ(created.file.close(), 0);
  OpenResult appended = open_file_to_append(here_, "data.bin");  // names ignore case
  ASSERT_TRUE(appended.ok());
  appended.file.write("gh");
  appended.file.close();
  EXPECT_EQ(read_file(dir_.file("DATA.BIN")), "abcdefgh");
}

TEST_F(WindowsFileTest, FailedOpensGiveTheRuntimeCodes) {
  EXPECT_EQ(open_file(here_, "MISSING.DAT", Access::read_only, Share::shared).os_error, kFileNotFound);
  EXPECT_EQ(open_file(here_, "NOWHERE\\MISSING.DAT", Access::read_only, Share::shared).os_error,
            kPathNotFound);
  ::CreateDirectoryA(dir_.file("FOLDER").c_str(), nullptr);
  // The system refuses a directory as access denied, which an open reports
  // as the sharing violation; a create keeps it as it is.
  EXPECT_EQ(open_file(here_, "FOLDER", Access::read_write, Share::shared).os_error, kSharingViolation);
  EXPECT_EQ(create_file(here_, "FOLDER").os_error, kAccessDenied);
}

TEST_F(WindowsFileTest, ShareModesConflictAsTheSystemsSharingFlags) {
  write_file(dir_.file("SHARED.DAT"), "data");
  struct Case {
    Share first;
    Share second;
    bool second_opens;
  } cases[] = {
      {Share::shared, Share::shared, true},
      {Share::shared, Share::exclusive, false},
      {Share::exclusive, Share::shared, false},
      {Share::exclusive, Share::exclusive, false},
  };
  for (const Case& c : cases) {
    OpenResult first = open_file(here_, "SHARED.DAT", Access::read_write, c.first);
    ASSERT_TRUE(first.ok());
    OpenResult second = open_file(here_, "shared.dat", Access::read_write, c.second);
    EXPECT_EQ(second.ok(), c.second_opens);
    if (!c.second_opens) {
      EXPECT_EQ(second.os_error, kSharingViolation);
    }
  }
  // A create while another open holds the file leaves it intact.
  OpenResult held = open_file(here_, "SHARED.DAT", Access::read_only, Share::shared);
  EXPECT_EQ(create_file(here_, "SHARED.DAT").os_error, kSharingViolation);
  held.file.close();
  EXPECT_EQ(read_file(dir_.file("SHARED.DAT")), "data");
}

// A readers-only open lets others read but not write: it fails while a
// writer has the file open, even one that shares it with everybody, and
// keeps writers out while it is open.
TEST_F(WindowsFileTest, ReadersOnlyLetsOthersReadButNotWrite) {
  write_file(dir_.file("CONTROLE.OVL"), "data");
  struct Opening {
    Access access;
    Share share;
  };
  struct Case {
    Opening first;
    Opening second;
    bool second_opens;
  } cases[] = {
      {{Access::read_write, Share::shared}, {Access::read_only, Share::readers_only}, false},
      {{Access::read_only, Share::shared}, {Access::read_only, Share::readers_only}, true},
      {{Access::read_only, Share::readers_only}, {Access::read_write, Share::shared}, false},
      {{Access::read_only, Share::readers_only}, {Access::read_only, Share::shared}, true},
      {{Access::read_only, Share::readers_only}, {Access::read_only, Share::readers_only}, true},
  };
  for (const Case& c : cases) {
    OpenResult first = open_file(here_, "CONTROLE.OVL", c.first.access, c.first.share);
    ASSERT_TRUE(first.ok());
    OpenResult second = open_file(here_, "controle.ovl", c.second.access, c.second.share);
    EXPECT_EQ(second.ok(), c.second_opens);
    EXPECT_EQ(second.os_error, c.second_opens ? 0 : kSharingViolation);
  }
}

// Shared range locks of two opens do not exclude each other, and each
// goes with its release.
TEST_F(WindowsFileTest, SharedRangeLocksOfTwoOpens) {
  write_file(dir_.file("MEMO.DBT"), "0123456789");
  OpenResult first = open_file(here_, "MEMO.DBT", Access::read_write, Share::shared);
  OpenResult second = open_file(here_, "MEMO.DBT", Access::read_write, Share::shared);
  ASSERT_TRUE(first.ok() && second.ok());
  EXPECT_EQ(first.file.lock_range_shared(0, 1), 0);
  EXPECT_EQ(second.file.lock_range_shared(0, 1), 0);
  EXPECT_EQ(first.file.unlock_range(0, 1), 0);
  EXPECT_EQ(second.file.unlock_range(0, 1), 0);
  EXPECT_NE(second.file.unlock_range(0, 1), 0);
}

TEST_F(WindowsFileTest, RemovesAndRenamesOverAnExistingFile) {
  write_file(dir_.file("OLD.LOG"), "old");
  write_file(dir_.file("NEW.LOG"), "new");
  EXPECT_EQ(rename_file(here_, "new.log", "OLD.LOG"), 0);
  EXPECT_EQ(read_file(dir_.file("OLD.LOG")), "new");
  EXPECT_EQ(remove_file(here_, "old.log"), 0);
  EXPECT_EQ(remove_file(here_, "OLD.LOG"), kFileNotFound);
}

// A written file takes the place of the old one as the system's rename
// allows: never that of a file another open holds without sharing, and a
// name only while it is free when asked so.
TEST_F(WindowsFileTest, AWrittenFileRespectsTheOneInItsPlace) {
  write_file(dir_.file("OLD.LOG"), "old");
  {
    OpenResult held = open_file(here_, "OLD.LOG", Access::read_write, Share::exclusive);
    ASSERT_TRUE(held.ok());
    ReplacementFile replacing(here_, "old.log", "_side");
    replacing.file().write("new");
    EXPECT_EQ(replacing.commit(), kSharingViolation);
  }
  EXPECT_EQ(read_file(dir_.file("OLD.LOG")), "old");
  ReplacementFile taken(here_, "old.log", "_side");
  EXPECT_EQ(taken.commit(Publication::new_name), kFileExists);
  EXPECT_EQ(read_file(dir_.file("OLD.LOG")), "old");
  ReplacementFile replacing(here_, "old.log", "_side");
  replacing.file().write("new");
  EXPECT_EQ(replacing.commit(), 0);
  EXPECT_EQ(read_file(dir_.file("OLD.LOG")), "new");
  EXPECT_EQ(remove_file(here_, "_side"), kFileNotFound);
}

// The directory search: every attribute counts, directories do not, and
// with a wildcard the search goes on past them.
TEST_F(WindowsFileTest, ExistenceTestByDirectorySearch) {
  write_file(dir_.file("HIDDEN.DAT"), "");
  ::SetFileAttributesA(dir_.file("HIDDEN.DAT").c_str(), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM);
  write_file(dir_.file("READONLY.DAT"), "");
  ::SetFileAttributesA(dir_.file("READONLY.DAT").c_str(), FILE_ATTRIBUTE_READONLY);
  ::CreateDirectoryA(dir_.file("FIRMAS.DAT").c_str(), nullptr);
  const FileNameOptions options;
  EXPECT_TRUE(file_exists(here_, "hidden.dat", options));
  EXPECT_TRUE(file_exists(here_, "READONLY.DAT", options));
  EXPECT_TRUE(file_exists(here_, "READ?NLY.DAT", options));
  EXPECT_FALSE(file_exists(here_, "FIRMAS.DAT", options));
  EXPECT_FALSE(file_exists(here_, "FIRMAS.*", options));
  write_file(dir_.file("FIRMAS.IDX"), "");
  EXPECT_TRUE(file_exists(here_, "FIRMAS.*", options));
  EXPECT_FALSE(file_exists(here_, "SUB\\", options));
  ::SetFileAttributesA(dir_.file("READONLY.DAT").c_str(), FILE_ATTRIBUTE_NORMAL);
}

TEST_F(WindowsFileTest, PathDirectoriesAndBackslashes) {
  ::CreateDirectoryA(dir_.file("A").c_str(), nullptr);
  ::CreateDirectoryA(dir_.file("B").c_str(), nullptr);
  write_file(dir_.file("B\\X.DAT"), "");
  FileNameOptions options;
  EXPECT_EQ(kNativeSeparator, '\\');
  EXPECT_FALSE(file_exists(here_, "X.DAT", options));
  options.search_path = "A;B";
  EXPECT_TRUE(file_exists(here_, "x.dat", options));
  EXPECT_EQ(find_file_to_open(here_, "X.DAT", options), "B\\X.DAT");
  EXPECT_TRUE(file_exists(here_, "B/X.DAT", FileNameOptions{}));
}

}  // namespace
}  // namespace platform
