/*
 * Runs the platform's file operations on real files: opening with the different access and share
 * modes, creating, appending, reading, locking, removing, renaming and moving. Tests name files
 * relative to here_, compare the returned codes, and then check the disk by path through dir_.
 * Share modes act as locks that belong to the open file, so two opens conflict even within one
 * process, and a lock lasts until its File is closed, destroyed or assigned over. That makes
 * scopes and temporaries matter: an OpenResult that is not kept gives its lock back at the end of
 * the statement. Two tests start a second process to see locks from outside.
 */
#include "platform/file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/file_entry.h"
#include "platform/os_error.h"
#include "support/directory_handle.h"
#include "support/process_runner.h"
#include "support/test_support.h"
#include "support/unprivileged.h"

// POSIX leaves it to the program to declare this. It is handed to posix_spawnp below, so that the
// child gets this process's environment.
extern char** environ;

namespace platform {
namespace {

using testing_support::read_file;
using testing_support::run_unprivileged;
using testing_support::TempDir;
using testing_support::write_file;

class FileTest : public ::testing::Test {
 protected:
  // The files are named relative to the test's directory, opened as a
  // handle; the process works elsewhere.
  TempDir dir_;
  const Directory here_ = testing_support::directory_handle(dir_.path());
};

// Makes room for the current size, then cuts the string to the bytes that were really read, so a
// short read leaves no zero bytes at the end. It uses read_at and so does not depend on the file's
// position.
std::string read_all(File& file) {
  std::string bytes(file.size().value, '\0');
  bytes.resize(file.read_at(0, bytes.data(), bytes.size()).bytes);
  return bytes;
}

TEST_F(FileTest, WritesReadsSeeksAndSizes) {
  OpenResult created = create_file(here_, "DATA.BIN");
  ASSERT_TRUE(created.ok());
  File& file = created.file;
  EXPECT_EQ(file.write("hello world").bytes, 11u);
  EXPECT_EQ(file.size().value, 11u);
  EXPECT_EQ(file.seek(0).value, 0u);

  char head[5];
  EXPECT_EQ(file.read(head, sizeof head).bytes, 5u);
  EXPECT_EQ(std::string(head, 5), "hello");
  char tail[100];
  // Asks for 100 bytes where only 11 - 6 = 5 are left; coming up short at the end is not an error.
  const IoResult at = file.read_at(6, tail, sizeof tail);
  EXPECT_EQ(at.bytes, 5u);
  EXPECT_EQ(at.os_error, 0);
  EXPECT_EQ(std::string(tail, 5), "world");
  // read_at leaves the position where read put it.
  EXPECT_EQ(file.read(head, 1).bytes, 1u);
  // The first read took bytes 0 to 4, so the next byte is the space at 5. Had read_at moved the
  // position, this would fail.
  EXPECT_EQ(head[0], ' ');
  // Offset 11 is the end of the 11 bytes, where a read gives nothing.
  EXPECT_EQ(file.read_at(11, tail, 1).bytes, 0u);
  EXPECT_EQ(file.flush(), 0);
  EXPECT_EQ(file.close(), 0);
  EXPECT_FALSE(file.is_open());
  EXPECT_EQ(read_file(dir_.file("DATA.BIN")), "hello world");
}

TEST_F(FileTest, CreateEmptiesAndAppendKeeps) {
  write_file(dir_.file("LOG.TXT"), "old");
  {
    // The block closes this file before create_file below, which is refused while another open
    // holds the file.
    OpenResult appended = open_file_to_append(here_, "log.txt");
    ASSERT_TRUE(appended.ok());
    appended.file.write("+new");
  }
  EXPECT_EQ(read_file(dir_.file("LOG.TXT")), "old+new");
  ASSERT_TRUE(create_file(here_, "log.txt").ok());
  EXPECT_EQ(read_file(dir_.file("LOG.TXT")), "");
  // Creating under another spelling emptied the file that was there and made no second one.
  EXPECT_FALSE(std::filesystem::exists(dir_.file("log.txt")));
  ASSERT_TRUE(open_file_to_append(here_, "NEW.TXT").ok());
  EXPECT_TRUE(std::filesystem::exists(dir_.file("NEW.TXT")));
}

TEST_F(FileTest, OpensAnExistingFileWithoutRegardToCase) {
  write_file(dir_.file("FIRMAS.DAT"), "table");
  OpenResult opened = open_file(here_, "firmas.dat", Access::read_only, Share::shared);
  ASSERT_TRUE(opened.ok());
  EXPECT_EQ(read_all(opened.file), "table");
}

TEST_F(FileTest, FailedOpensGiveTheRuntimeCodes) {
  write_file(dir_.file("PLAIN.TXT"), "x");
  std::filesystem::create_directory(dir_.path() / "FOLDER");
  struct Case {
    const char* path;
    std::uint16_t code;
  };
  // The code tells which part of the path failed. If only the last name is missing, the file is
  // not found; if a directory on the way is missing or is a plain file, the path is not found. A
  // directory in place of the file is reported as a sharing violation.
  const Case cases[] = {
      {"MISSING.DAT", kFileNotFound},
      {"FOLDER/MISSING.DAT", kFileNotFound},
      {"NODIR/FIRMAS.DAT", kPathNotFound},
      {"PLAIN.TXT/FIRMAS.DAT", kPathNotFound},
      {"FOLDER", kSharingViolation},
  };
  for (const Case& c : cases) {
    for (Access access : {Access::read_only, Access::read_write, Access::read_if_writable}) {
      const OpenResult opened = open_file(here_, c.path, access, Share::shared);
      EXPECT_EQ(opened.os_error, c.code) << c.path;
      EXPECT_FALSE(opened.file.is_open()) << c.path;
    }
  }
  EXPECT_EQ(create_file(here_, "NODIR/NEW.TXT").os_error, kPathNotFound);
  // Unlike open_file, create_file reports a directory as access denied.
  EXPECT_EQ(create_file(here_, "FOLDER").os_error, kAccessDenied);
  EXPECT_FALSE(std::filesystem::exists(dir_.file("MISSING.DAT")));
}

// Directory mode 0755 and file mode 0444 let another user reach and read the file but not write
// it. The opens run unprivileged because a privileged user passes such mode checks.
TEST_F(FileTest, AccessDeniedIsReportedAsASharingViolation) {
  ::chmod(dir_.path().c_str(), 0755);
  write_file(dir_.file("LOCKED.DAT"), "x");
  ::chmod(dir_.file("LOCKED.DAT").c_str(), 0444);
  // The number returned names the step that went wrong: 1 for the reading open, 2 for the code of
  // the writing open, 3 for the code of create_file, and 0 if all held.
  const int outcome = run_unprivileged([this] {
    if (!open_file(here_, "LOCKED.DAT", Access::read_only, Share::shared).ok()) return 1;
    const std::uint16_t code =
        open_file(here_, "LOCKED.DAT", Access::read_write, Share::shared).os_error;
    if (code != kSharingViolation) return 2;
    // Creating keeps the code as the system gives it.
    return create_file(here_, "LOCKED.DAT").os_error == kAccessDenied ? 0 : 3;
  });
  EXPECT_EQ(outcome, 0);
}

TEST_F(FileTest, ShareModesConflictAsLocks) {
  write_file(dir_.file("SHARED.DAT"), "x");
  struct Case {
    Share first, second;
    std::uint16_t code;
  };
  const Case cases[] = {
      {Share::shared, Share::shared, 0},
      {Share::shared, Share::exclusive, kSharingViolation},
      {Share::exclusive, Share::shared, kSharingViolation},
      {Share::exclusive, Share::exclusive, kSharingViolation},
      // Readers-only takes the shared lock: a writer's exclusive lock keeps
      // it out, as it keeps that writer out.
      {Share::readers_only, Share::shared, 0},
      {Share::readers_only, Share::exclusive, kSharingViolation},
      {Share::exclusive, Share::readers_only, kSharingViolation},
  };
  for (const Case& c : cases) {
    // Lives for one round of the loop, so each case starts with no lock left from the one before.
    OpenResult held = open_file(here_, "SHARED.DAT", Access::read_only, c.first);
    ASSERT_TRUE(held.ok());
    EXPECT_EQ(open_file(here_, "shared.dat", Access::read_write, c.second).os_error, c.code);
  }
  // Closing gives the lock back.
  {
    OpenResult held = open_file(here_, "SHARED.DAT", Access::read_write, Share::exclusive);
    ASSERT_TRUE(held.ok());
    held.file.close();
    EXPECT_TRUE(open_file(here_, "SHARED.DAT", Access::read_write, Share::exclusive).ok());
  }
}

TEST_F(FileTest, CreateLeavesAFileThatOthersHoldIntact) {
  write_file(dir_.file("CONTROLE.OVL"), "precious");
  OpenResult reader = open_file(here_, "CONTROLE.OVL", Access::read_only, Share::shared);
  ASSERT_TRUE(reader.ok());
  // The reader shares the file, yet creating is refused. The content survives because the file is
  // not emptied before that refusal.
  EXPECT_EQ(create_file(here_, "CONTROLE.OVL").os_error, kSharingViolation);
  EXPECT_EQ(open_file_to_append(here_, "CONTROLE.OVL").os_error, kSharingViolation);
  EXPECT_EQ(read_file(dir_.file("CONTROLE.OVL")), "precious");
}

TEST_F(FileTest, AnotherProcessHoldingTheFileGivesASharingViolation) {
  write_file(dir_.file("FIRMAS.DAT"), "x");
  // One pipe tells the parent that the child has the file, the other tells the child to end.
  // Without them the parent could try its open before the lock is taken or after it is gone.
  int to_parent[2];
  int to_child[2];
  ASSERT_EQ(::pipe(to_parent), 0);
  ASSERT_EQ(::pipe(to_child), 0);
  const pid_t child = ::fork();
  if (child == 0) {
    OpenResult held = open_file(here_, "FIRMAS.DAT", Access::read_write, Share::exclusive);
    const char ready = held.ok() ? 'y' : 'n';
    char done;
    // The child waits in this read and keeps the lock meanwhile. It leaves through _exit, which
    // runs no destructors or exit handlers, so it does not tear down the fixture that the parent
    // still uses.
    if (::write(to_parent[1], &ready, 1) != 1 || ::read(to_child[0], &done, 1) != 1) ::_exit(1);
    ::_exit(0);
  }
  char ready = 0;
  ASSERT_EQ(::read(to_parent[0], &ready, 1), 1);
  ASSERT_EQ(ready, 'y');
  EXPECT_EQ(open_file(here_, "FIRMAS.DAT", Access::read_only, Share::shared).os_error, kSharingViolation);
  const char done = 'd';
  EXPECT_EQ(::write(to_child[1], &done, 1), 1);
  ::waitpid(child, nullptr, 0);
  // The child never closed the file itself; its end did, and the lock went with it. The wait
  // before this line makes sure that has happened.
  EXPECT_TRUE(open_file(here_, "FIRMAS.DAT", Access::read_only, Share::shared).ok());
  for (int fd : {to_parent[0], to_parent[1], to_child[0], to_child[1]}) ::close(fd);
}

TEST_F(FileTest, AChildProgramInheritsNeitherFileNorLock) {
  write_file(dir_.file("FIRMAS.DAT"), "x");
  OpenResult held = open_file(here_, "FIRMAS.DAT", Access::read_write, Share::exclusive);
  ASSERT_TRUE(held.ok());
  // The child says when it runs: its program started, what it was to
  // inherit it has by then.
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  posix_spawn_file_actions_t actions;
  ::posix_spawn_file_actions_init(&actions);
  ::posix_spawn_file_actions_adddup2(&actions, ready[1], STDOUT_FILENO);
  pid_t child = 0;
  char shell[] = "sh";
  char command_option[] = "-c";
  // With exec the shell becomes the sleep itself, so the signal sent to the child's id below ends
  // it. It sleeps long enough to be alive during the check.
  char command[] = "echo ready; exec sleep 30";
  char* arguments[] = {shell, command_option, command, nullptr};
  ASSERT_EQ(::posix_spawnp(&child, "sh", &actions, nullptr, arguments, environ), 0);
  ::posix_spawn_file_actions_destroy(&actions);
  ::close(ready[1]);
  // "ready" and its newline make 6 bytes. The parent has closed its own writing end, so if the
  // child dies early the read ends instead of waiting for ever.
  char said[6] = {};
  EXPECT_EQ(::read(ready[0], said, sizeof said), 6);
  ::close(ready[0]);
  // Only this process closes the file; the child is still running when the file is opened again.
  held.file.close();
  // Had the child inherited the open file, its copy would still hold the lock.
  EXPECT_TRUE(open_file(here_, "FIRMAS.DAT", Access::read_write, Share::exclusive).ok());
  ::kill(child, SIGKILL);
  ::waitpid(child, nullptr, 0);
}

// Tries to take a write lock on byte 0 through a descriptor of its own and tells whether that
// failed. F_OFD_SETLK does not wait, and its locks belong to the open file and not to the process,
// so a lock held by a File in this same process does conflict. The path must name a file that can
// be opened for writing, since any failure counts as a refusal.
bool write_lock_refused(const std::string& path) {
  const int descriptor = ::open(path.c_str(), O_RDWR);
  struct flock range {};
  range.l_type = F_WRLCK;
  range.l_whence = SEEK_SET;
  range.l_len = 1;
  const bool refused = ::fcntl(descriptor, F_OFD_SETLK, &range) != 0;
  ::close(descriptor);
  // A lock that was granted went away with the close above, so the probe leaves nothing behind.
  return refused;
}

TEST_F(FileTest, RangeLockKeepsOthersFromWritingAndLeavesTheShareLockAlone) {
  write_file(dir_.file("FIRMAS.FPT"), std::string(1024, '\0'));
  OpenResult memo = open_file(here_, "FIRMAS.FPT", Access::read_write, Share::exclusive);
  ASSERT_TRUE(memo.ok());
  // The exclusive share lock does not refuse a range lock: the two kinds do not see each other.
  EXPECT_FALSE(write_lock_refused(dir_.file("FIRMAS.FPT")));
  ASSERT_EQ(memo.file.lock_range_shared(0, 1), 0);
  // The range lock is only a shared one, but that is enough to refuse a writer.
  EXPECT_TRUE(write_lock_refused(dir_.file("FIRMAS.FPT")));
  EXPECT_EQ(open_file(here_, "FIRMAS.FPT", Access::read_only, Share::shared).os_error, kSharingViolation);
  ASSERT_EQ(memo.file.unlock_range(0, 1), 0);
  EXPECT_FALSE(write_lock_refused(dir_.file("FIRMAS.FPT")));
  // Unlocking the range must not have given up the share lock, so others are still kept out.
  EXPECT_EQ(open_file(here_, "FIRMAS.FPT", Access::read_only, Share::shared).os_error, kSharingViolation);
}

TEST_F(FileTest, RemovesAndRenamesWithoutRegardToCase) {
  write_file(dir_.file("ERROR.LOG"), "old");
  write_file(dir_.file("_error.log"), "new");
  EXPECT_EQ(remove_file(here_, "error.log"), 0);
  EXPECT_FALSE(std::filesystem::exists(dir_.file("ERROR.LOG")));
  // The source is found by another spelling. The target takes the spelling asked for, since the
  // removal above left no entry that matches it.
  EXPECT_EQ(rename_file(here_, "_ERROR.LOG", "error.log"), 0);
  EXPECT_EQ(read_file(dir_.file("error.log")), "new");
  EXPECT_EQ(remove_file(here_, "error.log"), 0);
  EXPECT_EQ(remove_file(here_, "error.log"), kFileNotFound);
  EXPECT_EQ(rename_file(here_, "MISSING", "OTHER"), kFileNotFound);
}

// Opening a FIFO to read normally waits for a writer, so an open that waited would hang this test
// rather than fail it.
TEST_F(FileTest, OnlyRegularFilesAreOpenedAndNoOpenWaits) {
  // A FIFO nobody writes into or reads from, a terminal device behind a
  // link, a directory: each opens as no file, at once.
  ASSERT_EQ(::mkfifo(dir_.file("PIPE").c_str(), 0644), 0);
  std::filesystem::create_symlink("/dev/ptmx", dir_.file("DEVICE"));
  std::filesystem::create_directory(dir_.file("FOLDER"));
  for (const char* name : {"PIPE", "DEVICE", "FOLDER"}) {
    SCOPED_TRACE(name);
    for (Access access : {Access::read_only, Access::read_write, Access::read_if_writable}) {
      EXPECT_EQ(open_file(here_, name, access, Share::shared).os_error, kSharingViolation);
    }
    // open_file turns access denied into a sharing violation; the other operations give the code
    // as it is.
    EXPECT_EQ(open_file_unlinked(here_, name).os_error, kAccessDenied);
    EXPECT_EQ(open_file_to_append(here_, name).os_error, kAccessDenied);
    EXPECT_EQ(create_file(here_, name).os_error, kAccessDenied);
    EXPECT_EQ(empty_existing_file(here_, name), kAccessDenied);
    EXPECT_EQ(remove_unheld_file(here_, name), kAccessDenied);
  }
  // The refused removals must have left the entries in place.
  EXPECT_TRUE(std::filesystem::is_fifo(dir_.file("PIPE")));
  EXPECT_TRUE(std::filesystem::is_symlink(dir_.file("DEVICE")));
}

// An open to read where a writer could open: a file whose attributes
// refuse writing is refused, and leaves neither descriptor nor lock behind
// (a writer gets it the moment the attribute goes); any other is opened
// for reading only.
TEST_F(FileTest, AReadWhereAWriterCouldMeetsTheFilesAttributes) {
  write_file(dir_.file("FIRMAS.DAT"), "table");
  {
    OpenResult opened = open_file(here_, "firmas.dat", Access::read_if_writable, Share::shared);
    ASSERT_TRUE(opened.ok());
    EXPECT_EQ(read_all(opened.file), "table");
    // The access mode only tests whether writing would be allowed; the file it gives cannot be
    // written.
    EXPECT_NE(opened.file.write("x").os_error, 0);
  }
  for (const char* attribute : {"+i", "+a"}) {
    SCOPED_TRACE(attribute);
    const std::string path = dir_.file("FIRMAS.DAT");
    // Setting the immutable (+i) or append-only (+a) attribute takes privileges and a file system
    // that supports it, so a failure skips the test.
    if (testing_support::run_program("/usr/bin/chattr", {attribute, path}, "/").exit_code != 0) {
      GTEST_SKIP() << "the file's attributes cannot be set here";
    }
    const OpenResult refused =
        open_file(here_, "FIRMAS.DAT", Access::read_if_writable, Share::shared);
    std::string unset = attribute;
    unset[0] = '-';
    // Taken off before anything is checked, because a file with either attribute cannot be deleted
    // and would outlast the temporary directory's cleanup.
    testing_support::run_program("/usr/bin/chattr", {unset, path}, "/");
    EXPECT_EQ(refused.os_error, kSharingViolation);
    EXPECT_FALSE(refused.file.is_open());
    // An exclusive open succeeds only if the refused one left no lock.
    EXPECT_TRUE(open_file(here_, "FIRMAS.DAT", Access::read_write, Share::exclusive).ok());
  }
}

// An open for reading keeps the size it found, and a read that comes to
// that end stops there; what was written past it since is still read. An
// open that writes keeps no size.
TEST_F(FileTest, AReadStopsAtTheEndTheOpenFoundAndStillReadsWhatCameAfter) {
  write_file(dir_.file("CONTROLE.OVL"), "abc");
  OpenResult opened = open_file(here_, "CONTROLE.OVL", Access::read_only, Share::shared);
  ASSERT_TRUE(opened.ok());
  EXPECT_EQ(opened.file.size_when_opened(), std::optional<std::uint64_t>(3));
  char bytes[16];
  EXPECT_EQ(opened.file.read_at(0, bytes, sizeof bytes).bytes, 3u);
  // From offset 1 only 3 - 1 = 2 bytes remain before the end.
  EXPECT_EQ(opened.file.read_at(1, bytes, sizeof bytes).bytes, 2u);
  write_file(dir_.file("CONTROLE.OVL"), "abcdef");
  // The open found 3 bytes, but this read gets all 6: the size kept from the open does not cap
  // what a read returns.
  const IoResult grown = opened.file.read_at(0, bytes, sizeof bytes);
  EXPECT_EQ(std::string(bytes, grown.bytes), "abcdef");
  // Starting right at the old end, the read must still ask the system and finds the 3 new bytes.
  EXPECT_EQ(opened.file.read_at(3, bytes, sizeof bytes).bytes, 3u);

  OpenResult writing = open_file(here_, "CONTROLE.OVL", Access::read_write, Share::shared);
  ASSERT_TRUE(writing.ok());
  EXPECT_EQ(writing.file.size_when_opened(), std::nullopt);
}

TEST_F(FileTest, AFileWithOtherNamesIsNeverWrittenOrEmptiedInPlace) {
  write_file(dir_.file("OTHER.TXT"), "kept");
  // Both names now lead to one file, so writing through "TRACE.LOG" would change what "OTHER.TXT"
  // holds.
  ASSERT_EQ(::link(dir_.file("OTHER.TXT").c_str(), dir_.file("TRACE.LOG").c_str()), 0);
  EXPECT_EQ(empty_existing_file(here_, "trace.log"), kAccessDenied);
  EXPECT_EQ(create_file(here_, "trace.log").os_error, kAccessDenied);
  EXPECT_EQ(open_file_to_append(here_, "trace.log").os_error, kAccessDenied);
  EXPECT_EQ(read_file(dir_.file("OTHER.TXT")), "kept");
  // Read, it is any file.
  EXPECT_TRUE(open_file(here_, "trace.log", Access::read_only, Share::shared).ok());
  // With one name left, the same file may be emptied again.
  ASSERT_EQ(::unlink(dir_.file("OTHER.TXT").c_str()), 0);
  EXPECT_EQ(empty_existing_file(here_, "trace.log"), 0);
  EXPECT_EQ(read_file(dir_.file("TRACE.LOG")), "");
}

TEST_F(FileTest, MovingHandsTheFileOver) {
  write_file(dir_.file("A.DAT"), "x");
  // Opened exclusively, so that the lock shows below whether some File still holds it.
  OpenResult opened = open_file(here_, "A.DAT", Access::read_only, Share::exclusive);
  File moved = std::move(opened.file);
  EXPECT_FALSE(opened.file.is_open());
  EXPECT_TRUE(moved.is_open());
  File assigned;
  assigned = std::move(moved);
  // The lock has survived both a move construction and a move assignment.
  EXPECT_EQ(open_file(here_, "A.DAT", Access::read_only, Share::shared).os_error, kSharingViolation);
  // Assigning an empty File closes the one held so far and gives its lock back.
  assigned = File();
  EXPECT_TRUE(open_file(here_, "A.DAT", Access::read_only, Share::shared).ok());
}

}  // namespace
}  // namespace platform
