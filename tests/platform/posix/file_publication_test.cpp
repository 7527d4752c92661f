/*
 * Publishes a finished side file under its final name and checks both the returned code and what
 * the directory holds afterwards. Each round writes "new" to "_side" through the fixture, hands
 * the open file to publish_file and then looks at the names on disk. A success uses up the side
 * name, while the refusals tested here leave it, so it is removed before the next round creates it
 * again. Writers of one name take turns through a file beside it, and two tests set up such a turn
 * in advance.
 */
#include "platform/file_publication.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/os_error.h"
#include "platform/posix/fault_injection.h"
#include "support/directory_handle.h"
#include "support/held_file.h"
#include "support/test_support.h"

namespace platform {
namespace {

using testing_support::read_file;
using testing_support::TempDir;
using testing_support::write_file;

class FilePublicationTest : public ::testing::Test {
 protected:
  // A new file holding "new" under the side name.
  File side_file() {
    OpenResult created = create_new_file(here_, "_side");
    EXPECT_TRUE(created.ok());
    created.file.write("new");
    return std::move(created.file);
  }
  // Asks for the entry itself, so a link to nowhere counts as existing; following it would report
  // the name as free.
  bool exists(const std::string& name) const {
    return std::filesystem::exists(std::filesystem::symlink_status(dir_.file(name)));
  }
  TempDir dir_;
  // Must stay below dir_: members are initialised in the order of declaration, and this one needs
  // the directory's path.
  const Directory here_ = testing_support::directory_handle(dir_.path());
};

TEST_F(FilePublicationTest, ANewNameIsTakenOnlyWhileNoSpellingOfItIsThere) {
  struct Case {
    const char* there;  // the entry under the name in another spelling; null for none
    std::uint16_t code;
  };
  const Case cases[] = {{nullptr, 0}, {"LOG.TXT", kFileExists}, {"Log.Txt", kFileExists}};
  // Where the file system cannot rename without replacing, the file gets
  // its name as a second name first.
  for (const bool second_name : {false, true}) {
#ifndef QM_FAULTS
    // Without fault injection a rename cannot be made to fail, so only the direct way is run.
    if (second_name) continue;
#endif
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.there ? c.there : "nothing") + (second_name ? ", linked" : ""));
      // The link's target does not exist, so kFileExists shows that the entry alone is enough to
      // take the name.
      if (c.there != nullptr) std::filesystem::create_symlink("nowhere", dir_.file(c.there));
      File file = side_file();
#ifdef QM_FAULTS
      if (second_name) faults::plan_failure("rename", 1, "EINVAL");
#endif
      EXPECT_EQ(publish_file(here_, file, "_side", "log.txt", Publication::new_name), c.code);
      // The file is closed on success and on refusal alike.
      EXPECT_FALSE(file.is_open());
      EXPECT_EQ(exists("log.txt"), c.there == nullptr);
      EXPECT_EQ(exists("_side"), c.there != nullptr);
      if (c.there == nullptr) {
        EXPECT_EQ(read_file(dir_.file("log.txt")), "new");
      }
      // Clears whatever name the round left, so that the next starts empty. Removing a name that
      // is not there does no harm.
      for (const char* name : {"log.txt", "_side", "LOG.TXT", "Log.Txt"}) {
        std::filesystem::remove(dir_.file(name));
      }
    }
  }
#ifdef QM_FAULTS
  faults::plan_failure("none", 0, "EIO");
#endif
}

TEST_F(FilePublicationTest, AReplacementLeavesAnOldFileThatAnotherProcessHolds) {
  write_file(dir_.file("LOG.TXT"), "old");
  {
    testing_support::HeldElsewhere held(dir_.file("LOG.TXT"));
    ASSERT_TRUE(held.held());
    File file = side_file();
    // Starts with both flags set, so that the 0 found below proves publish_file writes the result
    // even when it refuses.
    unsigned unkept = kUnkeptAccessList | kUnkeptUserAttributes;
    EXPECT_EQ(publish_file(here_, file, "_side", "log.txt", Publication::replacement, &unkept),
              kSharingViolation);
    EXPECT_EQ(unkept, 0u);  // nothing was given, so nothing was lost
    EXPECT_EQ(read_file(dir_.file("LOG.TXT")), "old");
    EXPECT_EQ(read_file(dir_.file("_side")), "new");
    std::filesystem::remove(dir_.file("_side"));
  }
  File file = side_file();
  EXPECT_EQ(publish_file(here_, file, "_side", "log.txt", Publication::replacement), 0);
  // The new content stands under the spelling that was already there, not under the one asked for.
  EXPECT_EQ(read_file(dir_.file("LOG.TXT")), "new");
  EXPECT_FALSE(exists("log.txt"));
  EXPECT_FALSE(exists("_side"));
}

TEST_F(FilePublicationTest, AWriterWaitsForAnotherOnesTurnOfTheNameAMomentAtMost) {
  write_file(dir_.file("new.txt"), "old");
  // Another writer's turn of the name, in another spelling, that lasts.
  testing_support::HeldElsewhere turn(dir_.file("NEW.TXT"), testing_support::Hold::writers_turn);
  ASSERT_TRUE(turn.held());
  for (const Publication how : {Publication::new_name, Publication::replacement}) {
    File file = side_file();
    // "new.txt" already exists, so a new name would otherwise end in kFileExists; the busy turn
    // takes precedence over that answer.
    EXPECT_EQ(publish_file(here_, file, "_side", "New.Txt", how), kDirectoryBusy);
    EXPECT_EQ(read_file(dir_.file("new.txt")), "old");
    std::filesystem::remove(dir_.file("_side"));
  }
  // The turns of other names are free meanwhile.
  File file = side_file();
  EXPECT_EQ(publish_file(here_, file, "_side", "other.txt", Publication::new_name), 0);
  EXPECT_EQ(read_file(dir_.file("other.txt")), "new");
}

TEST_F(FilePublicationTest, ATurnLeftByAWriterThatWasKilledIsTakenOver) {
  // The turn's file without its writer's mark.
  write_file(dir_.file("_log.txt.turn"), "");
  File file = side_file();
  // Publishing "LOG.TXT" has to meet "_log.txt.turn", so all spellings of a name must lead to one
  // turn file.
  EXPECT_EQ(publish_file(here_, file, "_side", "LOG.TXT", Publication::new_name), 0);
  EXPECT_EQ(read_file(dir_.file("LOG.TXT")), "new");
  EXPECT_FALSE(exists("_log.txt.turn"));
}

}  // namespace
}  // namespace platform
