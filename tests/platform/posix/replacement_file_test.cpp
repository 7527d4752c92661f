#include "platform/replacement_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/file_entry.h"
#include "platform/os_error.h"
#include "platform/side_files.h"
#include "support/directory_handle.h"
#include "support/file_size_limit.h"
#include "support/held_file.h"
#include "support/process_runner.h"
#include "support/unprivileged.h"
#include "support/test_support.h"

// Every sync of this test program goes through here: it is made, and
// while a test watches a name, the file synced is noted with what that
// name was at that moment.
namespace {

struct Synced {
  ino_t file;
  off_t size;
  ino_t named;  // the file under the watched name then
};

const char* watched_name = nullptr;
std::vector<Synced> synced;

}  // namespace

extern "C" int fsync(int descriptor) {
  if (watched_name != nullptr) {
    struct stat file {}, named {};
    ::fstat(descriptor, &file);
    ::stat(watched_name, &named);
    synced.push_back({file.st_ino, file.st_size, named.st_ino});
  }
  return static_cast<int>(::syscall(SYS_fsync, descriptor));
}

// While set, the attributes whose names begin with it cannot be given to
// any file, as on a file system that keeps none of them.
const char* refused_attributes = nullptr;

extern "C" int fsetxattr(int descriptor, const char* name, const void* value, size_t size,
                         int flags) noexcept {
  if (refused_attributes != nullptr &&
      std::strncmp(name, refused_attributes, std::strlen(refused_attributes)) == 0) {
    errno = EOPNOTSUPP;
    return -1;
  }
  return static_cast<int>(::syscall(SYS_fsetxattr, descriptor, name, value, size, flags));
}

namespace platform {
namespace {

using testing_support::read_file;
using testing_support::TempDir;
using testing_support::write_file;

class ReplacementFileTest : public ::testing::Test {
 protected:
  bool exists(const std::string& name) const {
    return std::filesystem::exists(std::filesystem::symlink_status(dir_.file(name)));
  }
  TempDir dir_;
  const Directory here_ = testing_support::directory_handle(dir_.path());
};

TEST_F(ReplacementFileTest, TheTargetChangesOnlyWhenTheWholeNewFileTakesItsPlace) {
  write_file(dir_.file("LOG.TXT"), "old");
  {
    ReplacementFile dropped(here_, "log.txt", "_side");
    ASSERT_TRUE(dropped.is_open());
    dropped.file().write("cut");
  }
  EXPECT_EQ(read_file(dir_.file("LOG.TXT")), "old");
  EXPECT_FALSE(exists("_side"));

  ReplacementFile kept(here_, "log.txt", "_side");
  kept.file().write("entry");
  EXPECT_EQ(kept.keep_in_side(), 0);
  EXPECT_EQ(read_file(dir_.file("_side")), "entry");
  EXPECT_EQ(read_file(dir_.file("LOG.TXT")), "old");

  // Any spelling of the target is the file that is there. The side file
  // kept above is held by no process: its name is taken again.
  ReplacementFile replacing(here_, "log.txt", "_SIDE");
  EXPECT_EQ(replacing.name(), "_SIDE");
  EXPECT_FALSE(exists("_side"));
  replacing.file().write("new");
  EXPECT_EQ(read_file(dir_.file("LOG.TXT")), "old");
  EXPECT_EQ(replacing.commit(), 0);
  EXPECT_EQ(read_file(dir_.file("LOG.TXT")), "new");
  EXPECT_FALSE(exists("log.txt"));
  EXPECT_FALSE(exists("_SIDE"));
}

TEST_F(ReplacementFileTest, SideFilesLeftBehindAreClearedAndHeldOnesSkipped) {
  // Runs killed while they wrote left the side name and ".1" to ".3"; a run
  // still writing holds ".2". The names after the first free one are no
  // business of this run.
  for (const char* name : {"_side", "_side.1", "_side.2", "_side.3", "_side.5"}) {
    write_file(dir_.file(name), "left");
  }
  OpenResult running = open_file(here_, "_side.2", Access::read_write, Share::exclusive);
  ASSERT_TRUE(running.ok());
  ReplacementFile replacing(here_, "log.txt", "_side");
  ASSERT_TRUE(replacing.is_open());
  EXPECT_EQ(replacing.name(), "_side");
  EXPECT_FALSE(exists("_side.1"));
  EXPECT_TRUE(exists("_side.2"));
  EXPECT_FALSE(exists("_side.3"));
  EXPECT_TRUE(exists("_side.5"));
  // Until it has its final name, other runs leave the new file to its
  // writer; readers see no lock on it.
  EXPECT_EQ(remove_unheld_file(here_, "_side"), kSharingViolation);
  EXPECT_TRUE(open_file(here_, "_side", Access::read_only, Share::readers_only).ok());
  EXPECT_EQ(replacing.commit(), 0);
  EXPECT_EQ(read_file(dir_.file("log.txt")), "");
}

TEST_F(ReplacementFileTest, LinksAreReplacedNeverFollowed) {
  TempDir elsewhere;
  write_file(elsewhere.file("kept"), "kept");
  std::filesystem::create_symlink(elsewhere.file("kept"), dir_.file("log.txt"));
  std::filesystem::create_symlink(elsewhere.file("kept"), dir_.file("_side"));
  ReplacementFile replacing(here_, "log.txt", "_side");
  ASSERT_TRUE(replacing.is_open());
  EXPECT_EQ(replacing.name(), "_side.1");
  replacing.file().write("new");
  EXPECT_EQ(replacing.commit(), 0);
  EXPECT_FALSE(std::filesystem::is_symlink(dir_.file("log.txt")));
  EXPECT_EQ(read_file(dir_.file("log.txt")), "new");
  EXPECT_TRUE(std::filesystem::is_symlink(dir_.file("_side")));
  EXPECT_EQ(read_file(elsewhere.file("kept")), "kept");
}

// A replacement that could not begin ends with the code it began with,
// however often it is told to end, and leaves nothing behind.
TEST_F(ReplacementFileTest, ANameWithoutAFileCannotBeReplaced) {
  for (const char* target : {"", "missing/log.txt", "log/"}) {
    SCOPED_TRACE(target);
    ReplacementFile replacing(here_, target, "_side");
    EXPECT_FALSE(replacing.is_open());
    const std::uint16_t code = replacing.os_error();
    EXPECT_NE(code, 0);
    EXPECT_EQ(replacing.commit(), code);
    EXPECT_EQ(replacing.keep_in_side(), code);
  }
  EXPECT_TRUE(std::filesystem::is_empty(dir_.path()));
}

// Every side name held by something that is no file left behind: no name
// past the last is made.
TEST_F(ReplacementFileTest, NoSideNameIsTakenPastTheLast) {
  for (int attempt = 0; attempt < kSideNames; ++attempt) {
    std::filesystem::create_directory(dir_.file(side_name_at("_side", attempt)));
  }
  ReplacementFile replacing(here_, "log.txt", "_side");
  EXPECT_FALSE(replacing.is_open());
  EXPECT_EQ(replacing.os_error(), kFileExists);
  EXPECT_FALSE(exists(side_name_at("_side", kSideNames)));
  EXPECT_FALSE(exists("log.txt"));
}

// The old file's contents go over in pieces of any size; a piece that
// cannot be read or written stops the copy with a failure.
TEST_F(ReplacementFileTest, CopiesAFileInPiecesUntilAPieceFails) {
  const std::string old_text = "0123456789";
  write_file(dir_.file("old.txt"), old_text);
  for (const std::size_t piece : {1, 3, 10, 64}) {
    SCOPED_TRACE(piece);
    OpenResult old = open_file(here_, "old.txt", Access::read_only, Share::shared);
    ASSERT_TRUE(old.ok());
    ReplacementFile replacing(here_, "log.txt", "_side");
    EXPECT_TRUE(replacing.copy_from(old.file, piece));
    replacing.file().write("+");
    ASSERT_EQ(replacing.commit(), 0);
    EXPECT_EQ(read_file(dir_.file("log.txt")), old_text + "+");
  }
  {
    File a_directory(::open(dir_.path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    ReplacementFile replacing(here_, "log.txt", "_side");
    EXPECT_FALSE(replacing.copy_from(a_directory, 4));
  }
  {
    OpenResult old = open_file(here_, "old.txt", Access::read_only, Share::shared);
    ASSERT_TRUE(old.ok());
    ReplacementFile replacing(here_, "log.txt", "_side");
    const testing_support::FileSizeLimit limit(4);
    ASSERT_TRUE(limit.set());
    EXPECT_FALSE(replacing.copy_from(old.file, 3));
  }
  EXPECT_EQ(read_file(dir_.file("log.txt")), old_text + "+");
}

// While another writer is naming a file of the directory, the replacement
// waits a moment, then fails and says why in words of its own.
TEST_F(ReplacementFileTest, ABusyDirectoryIsToldInItsOwnWords) {
  write_file(dir_.file("log.txt"), "old");
  testing_support::HeldElsewhere turn(dir_.file("LOG.TXT"), testing_support::Hold::writers_turn);
  ASSERT_TRUE(turn.held());
  ReplacementFile replacing(here_, "log.txt", "_side");
  replacing.file().write("new");
  EXPECT_EQ(replacing.commit(), kDirectoryBusy);
  EXPECT_EQ(replacing.failure_text(), "another writer is naming a file in the current directory");
  EXPECT_EQ(read_file(dir_.file("log.txt")), "old");
  EXPECT_FALSE(exists("_side"));
}

// The new file reaches the disk, whole, while the old one still has the
// name.
TEST_F(ReplacementFileTest, TheNewFileIsOnTheDiskBeforeItTakesTheName) {
  write_file(dir_.file("log.txt"), "old");
  const std::string target = dir_.file("log.txt");
  struct stat old {};
  ASSERT_EQ(::stat(target.c_str(), &old), 0);
  watched_name = target.c_str();
  synced.clear();
  {
    ReplacementFile replacing(here_, "log.txt", "_side");
    replacing.file().write("entry");
    EXPECT_EQ(replacing.commit(), 0);
  }
  watched_name = nullptr;
  struct stat now {};
  ASSERT_EQ(::stat(target.c_str(), &now), 0);
  ASSERT_EQ(synced.size(), 1u);
  EXPECT_EQ(synced[0].file, now.st_ino);
  EXPECT_EQ(synced[0].size, 5);
  EXPECT_EQ(synced[0].named, old.st_ino);
}

// The new file takes the old one's permission bits, and its owner and
// group where the process may give them, set-user and set-group bits too.
TEST_F(ReplacementFileTest, TheNewFileKeepsTheOwnerAndModeOfTheOld) {
  const std::string target = dir_.file("log.txt");
  const bool privileged = ::geteuid() == 0;
  struct Case {
    mode_t mode;
    uid_t owner;
    gid_t group;
  };
  const Case cases[] = {
      {0640, ::geteuid(), ::getegid()},
      {0604, ::geteuid(), ::getegid()},
      {0666, ::geteuid(), ::getegid()},  // wider than the umask lets a new file be
      {06750, privileged ? 4321u : ::geteuid(), privileged ? 8765u : ::getegid()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    write_file(target, "old");
    ASSERT_EQ(::chown(target.c_str(), c.owner, c.group), 0);
    ASSERT_EQ(::chmod(target.c_str(), c.mode), 0);
    ReplacementFile replacing(here_, "log.txt", "_side");
    replacing.file().write("new");
    ASSERT_EQ(replacing.commit(), 0);
    struct stat now {};
    ASSERT_EQ(::stat(target.c_str(), &now), 0);
    EXPECT_EQ(read_file(target), "new");
    EXPECT_EQ(now.st_mode & 07777, c.mode);
    EXPECT_EQ(now.st_uid, c.owner);
    EXPECT_EQ(now.st_gid, c.group);
  }
  // Where no file had the name, the new one keeps what it was made with.
  write_file(dir_.file("made.txt"), "");
  struct stat made {};
  ASSERT_EQ(::stat(dir_.file("made.txt").c_str(), &made), 0);
  ReplacementFile replacing(here_, "new.txt", "_side");
  ASSERT_EQ(replacing.commit(), 0);
  struct stat now {};
  ASSERT_EQ(::stat(dir_.file("new.txt").c_str(), &now), 0);
  EXPECT_EQ(now.st_mode & 07777, made.st_mode & 07777);
  EXPECT_EQ(now.st_uid, made.st_uid);
  EXPECT_EQ(now.st_gid, made.st_gid);
}

// A writer that may not give the old file's owner still gives its group,
// where it is a member of it, and the set-group bit with it; the
// set-user bit goes with the owner.
TEST_F(ReplacementFileTest, AWriterThatMayNotGiveTheOwnerStillGivesTheGroup) {
  if (::geteuid() != 0) GTEST_SKIP() << "making a file of another owner needs root";
  constexpr gid_t kSharedGroup = 4321;
  ASSERT_EQ(::chmod(dir_.path().c_str(), 0777), 0);
  const std::string target = dir_.file("log.txt");
  write_file(target, "old");
  ASSERT_EQ(::chown(target.c_str(), 0, kSharedGroup), 0);
  ASSERT_EQ(::chmod(target.c_str(), 06664), 0);
  const int outcome = testing_support::run_unprivileged(
      [this] {
        ReplacementFile replacing(here_, "log.txt", "_side");
        if (!replacing.is_open()) return 1;
        replacing.file().write("new");
        return replacing.commit() == 0 ? 0 : 2;
      },
      {kSharedGroup});
  ASSERT_EQ(outcome, 0);
  struct stat now {};
  ASSERT_EQ(::stat(target.c_str(), &now), 0);
  EXPECT_EQ(read_file(target), "new");
  EXPECT_EQ(now.st_uid, testing_support::kNobody);
  EXPECT_EQ(now.st_gid, kSharedGroup);
  EXPECT_EQ(now.st_mode & 07777, 02664u);
}

// What the new file could not be given of the old one's is told: the
// access control list, the user attributes, or both.
TEST_F(ReplacementFileTest, WhatTheNewFileCannotKeepIsTold) {
  struct Case {
    const char* refused;  // the attributes that cannot be given
    const char* told;
  };
  const Case cases[] = {
      {nullptr, ""},
      {"user.", "the old file's user attributes could not be kept"},
      {"system.posix_acl",
       "the old file's access control list could not be kept; named users and groups lose their "
       "access to it"},
      {"",
       "the old file's access control list and user attributes could not be kept; named users "
       "and groups lose their access to it"},
  };
  const std::string target = dir_.file("log.txt");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.refused ? c.refused : "nothing");
    write_file(target, "old");
    const bool listed = testing_support::run_program("/usr/bin/setfacl",
                                                     {"-m", "u:nobody:rw-", target}, "/")
                            .exit_code == 0;
    if (!listed || ::setxattr(target.c_str(), "user.origin", "branch", 6, 0) != 0) {
      GTEST_SKIP() << "the file system here keeps no access control lists or user attributes";
    }
    ReplacementFile replacing(here_, "log.txt", "_side");
    refused_attributes = c.refused;
    const std::uint16_t code = replacing.commit();
    refused_attributes = nullptr;
    ASSERT_EQ(code, 0);
    EXPECT_EQ(replacing.unkept_text(), c.told);
  }
}

// A file that its writer may neither read nor write cannot be taken with
// the lock of an exclusive open: it stays, and the replacement is denied.
TEST_F(ReplacementFileTest, AnOldFileThatMayNeitherBeReadNorWrittenStays) {
  ASSERT_EQ(::chmod(dir_.path().c_str(), 0777), 0);
  write_file(dir_.file("log.txt"), "old");
  ASSERT_EQ(::chmod(dir_.file("log.txt").c_str(), 0), 0);
  const int outcome = testing_support::run_unprivileged([this] {
    ReplacementFile replacing(here_, "log.txt", "_side");
    if (!replacing.is_open()) return 1;
    replacing.file().write("new");
    return replacing.commit() == kAccessDenied ? 0 : 2;
  });
  EXPECT_EQ(outcome, 0);
  EXPECT_EQ(read_file(dir_.file("log.txt")), "old");
  EXPECT_FALSE(exists("_side"));
}

}  // namespace
}  // namespace platform
