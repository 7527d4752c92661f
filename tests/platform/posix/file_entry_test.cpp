/*
 * Checks on real entries in a temporary directory how a name is classified, when a file may be
 * removed and how a nameless scratch file behaves. The first two tests pass names relative to a
 * Directory handle, while paths from dir.file set up and inspect the same entries from outside.
 * The scratch test instead steers the code through TMPDIR, which it changes for the whole process
 * and must put back.
 */
#include "platform/file_entry.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/os_error.h"
#include "support/directory_handle.h"
#include "support/held_file.h"
#include "support/test_support.h"

namespace platform {
namespace {

using testing_support::read_file;
using testing_support::TempDir;
using testing_support::write_file;

TEST(FileEntry, TellsWhatStandsUnderANameWithoutFollowingLinks) {
  TempDir dir;
  write_file(dir.file("File.Dat"), "x");
  std::filesystem::create_symlink(dir.file("File.Dat"), dir.file("link"));
  std::filesystem::create_directory(dir.file("folder"));
  ASSERT_EQ(::mkfifo(dir.file("fifo").c_str(), 0600), 0);
  const struct {
    const char* name;
    EntryKind kind;
  } cases[] = {{"file.dat", EntryKind::regular_file}, {"link", EntryKind::link},
               {"folder", EntryKind::directory},      {"fifo", EntryKind::other},
               {"none", EntryKind::missing}};
  const Directory where = testing_support::directory_handle(dir.path());
  // The lookup ignores case, so "file.dat" has to find "File.Dat". The link must come back as a
  // link although its target is a regular file.
  for (const auto& c : cases) {
    const EntryResult entry = entry_kind(where, c.name);
    EXPECT_EQ(entry.kind, c.kind) << c.name;
    // A missing name is an answer and not a failure, so it too carries code 0.
    EXPECT_EQ(entry.os_error, 0) << c.name;
  }
}

TEST(FileEntry, RemovesOnlyARegularFileThatNobodyHolds) {
  TempDir dir;
  write_file(dir.file("left"), "cut short");
  write_file(dir.file("held"), "in use");
  write_file(dir.file("target"), "kept");
  std::filesystem::create_symlink(dir.file("target"), dir.file("link"));
  ASSERT_EQ(::mkfifo(dir.file("fifo").c_str(), 0600), 0);
  // The holder lives to the end of the test, so the file is still in use when its removal is
  // tried.
  testing_support::HeldElsewhere held(dir.file("held"));
  ASSERT_TRUE(held.held());
  const Directory where = testing_support::directory_handle(dir.path());
  EXPECT_EQ(remove_unheld_file(where, "left"), 0);
  EXPECT_EQ(remove_unheld_file(where, "held"), kSharingViolation);
  EXPECT_EQ(remove_unheld_file(where, "link"), kAccessDenied);
  EXPECT_EQ(remove_unheld_file(where, "fifo"), kAccessDenied);
  EXPECT_EQ(remove_unheld_file(where, "none"), kFileNotFound);
  EXPECT_FALSE(std::filesystem::exists(dir.file("left")));
  EXPECT_EQ(read_file(dir.file("held")), "in use");
  EXPECT_TRUE(std::filesystem::is_symlink(dir.file("link")));
  EXPECT_EQ(read_file(dir.file("target")), "kept");
  EXPECT_TRUE(std::filesystem::is_fifo(dir.file("fifo")));
}

TEST(FileEntry, AScratchFileReadsBackWhatWasWrittenAndHasNoName) {
  TempDir dir;
  const char* before = std::getenv("TMPDIR");
  // Copied because the setenv below may overwrite the storage that getenv points to.
  const std::string kept = before != nullptr ? before : "";
  ::setenv("TMPDIR", dir.path().c_str(), 1);
  OpenResult scratch = create_scratch_file();
  // Put back before the first ASSERT, which returns from the test when it fails and would leave
  // TMPDIR changed.
  if (before != nullptr) ::setenv("TMPDIR", kept.c_str(), 1); else ::unsetenv("TMPDIR");
  ASSERT_TRUE(scratch.ok()) << scratch.os_error;
  EXPECT_EQ(scratch.file.write("rows\n").bytes, 5u);
  EXPECT_EQ(scratch.file.seek(0).os_error, 0);
  char back[8] = {};
  EXPECT_EQ(scratch.file.read(back, sizeof back).bytes, 5u);
  EXPECT_EQ(std::string(back, 5), "rows\n");
  // The scratch file is still open here, so an empty directory shows that it has no name even
  // while in use.
  EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

}  // namespace
}  // namespace platform
