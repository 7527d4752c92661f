#include "platform/replacement_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/file_entry.h"
#include "platform/os_error.h"
#include "support/directory_handle.h"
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
  // still writing holds ".1". The names after the first free one are no
  // business of this run.
  for (const char* name : {"_side", "_side.1", "_side.2", "_side.3", "_side.5"}) {
    write_file(dir_.file(name), "left");
  }
  OpenResult running = open_file(here_, "_side.1", Access::read_write, Share::exclusive);
  ASSERT_TRUE(running.ok());
  ReplacementFile replacing(here_, "log.txt", "_side");
  ASSERT_TRUE(replacing.is_open());
  EXPECT_EQ(replacing.name(), "_side");
  EXPECT_TRUE(exists("_side.1"));
  EXPECT_FALSE(exists("_side.2"));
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

TEST_F(ReplacementFileTest, ANameWithoutAFileCannotBeReplaced) {
  for (const char* target : {"", "missing/log.txt", "log/"}) {
    ReplacementFile replacing(here_, target, "_side");
    EXPECT_FALSE(replacing.is_open()) << target;
  }
  EXPECT_TRUE(std::filesystem::is_empty(dir_.path()));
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
}

}  // namespace
}  // namespace platform
