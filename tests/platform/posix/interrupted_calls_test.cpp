// A system call that a signal interrupts is made again: no operation of the
// file layer ever reports EINTR. The interruptions are planned through the
// tests' build's failure plan, so this runs only there.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/file.h"
#include "platform/file_search.h"
#include "platform/posix/fault_injection.h"
#include "platform/replacement_file.h"
#include "support/test_support.h"

namespace platform {
namespace {

#ifdef QM_FAULTS

using testing_support::read_file;
using testing_support::ScopedCwd;
using testing_support::TempDir;
using testing_support::write_file;

// The callable runs twice in one test, so it has to set up its own files and report success
// through its result alone.
struct InterruptedCase {
  const char* operation;
  std::function<bool()> works;  // the file layer's operation, done in full
};

// For each case the first and then the second call of the named operation is planned to fail with
// EINTR. The callable compares whole results, so an interruption that came through as an error or
// a cut transfer would turn it false.
TEST(InterruptedCalls, AreMadeAgainAndNeverReported) {
  TempDir dir;
  ScopedCwd cwd(dir.path());
  const Directory here;
  write_file("DATA.BIN", "0123456789");
  // Opens under another spelling than the file was made with, then reads in both ways. After the
  // plain read has taken all 10 bytes, read_at(5) puts "56789" over the first half of the buffer,
  // which is the part compared.
  auto read_whole = [&] {
    OpenResult opened = open_file(here, "data.bin", Access::read_only, Share::shared);
    char bytes[10];
    return opened.ok() && opened.file.read(bytes, sizeof bytes).bytes == 10 &&
           opened.file.read_at(5, bytes, 5).bytes == 5 && std::string(bytes, 5) == "56789";
  };
  const InterruptedCase cases[] = {
      {"open", read_whole},
      {"read", read_whole},
      {"lock", [&] { return open_file(here, "DATA.BIN", Access::read_only, Share::shared).ok(); }},
      {"lock",
       [&] {
         // The && chain unlocks bytes 0 to 3 only after they were locked, and both calls must
         // return 0.
         OpenResult opened = open_file(here, "DATA.BIN", Access::read_only, Share::shared);
         return opened.ok() && opened.file.lock_range_shared(0, 4) == 0 &&
                opened.file.unlock_range(0, 4) == 0;
       }},
      {"write",
       [&] {
         // The file is closed before its contents are read back, so a failure of the close counts
         // too.
         OpenResult created = create_file(here, "OUT.BIN");
         return created.ok() && created.file.write("abc").bytes == 3 &&
                created.file.close() == 0 && read_file("OUT.BIN") == "abc";
       }},
      {"ftruncate",
       [&] {
         // Filled anew on each run: a file still empty from the first run would pass without being
         // emptied.
         write_file("OUT.BIN", "abc");
         return empty_existing_file(here, "out.bin") == 0 && read_file("OUT.BIN").empty();
       }},
      {"fsync", [&] { return create_file(here, "OUT.BIN").file.flush() == 0; }},
      {"stat",
       [&] { return open_file(here, "DATA.BIN", Access::read_only, Share::shared).file.size().value == 10; }},
      {"rename",
       [&] {
         // The rename takes OLD.BIN away, so each run makes it again. On the second run NEW.BIN is
         // already there and is replaced.
         write_file("OLD.BIN", "x");
         return rename_file(here, "old.bin", "NEW.BIN") == 0 && read_file("NEW.BIN") == "x";
       }},
      {"unlink",
       [&] {
         write_file("GONE.BIN", "x");
         return remove_file(here, "gone.bin") == 0 && !file_exists(here, "GONE.BIN", FileNameOptions{});
       }},
      {"chmod",
       [&] {
         // Puts "old" back, so that reading "new" afterwards proves this run's commit and not the
         // one before.
         write_file("OLD.LOG", "old");
         ReplacementFile log(here, "old.log", "_side");
         return log.file().write("new").bytes == 3 && log.commit() == 0 &&
                read_file("OLD.LOG") == "new";
       }},
      {"rename",
       [&] {
         // Publication::new_name needs the name to be free, and the first run leaves NEW.LOG
         // behind. The result is ignored because at first there is nothing to remove.
         remove_file(here, "NEW.LOG");
         ReplacementFile log(here, "NEW.LOG", "_side");
         return log.commit(Publication::new_name) == 0 && read_file("NEW.LOG").empty();
       }},
      {"opendir", [&] { return file_exists(here, "Data.Bin", FileNameOptions{}); }},
      {"readdir", [&] { return file_exists(here, "Data.Bin", FileNameOptions{}); }},
  };
  for (const InterruptedCase& c : cases) {
    for (unsigned long call = 1; call <= 2; ++call) {
      // Planned anew right before the operation, as the one before may have used up its plan or
      // never reached it.
      faults::plan_failure(c.operation, call, "EINTR");
      EXPECT_TRUE(c.works()) << c.operation << " call " << call;
    }
  }
  // Replaces the last plan, which could otherwise still be waiting when a later test makes its
  // calls.
  faults::plan_failure("none", 0, "EIO");
}

// With the first write or read cut short, the file layer must go on until all 10 bytes are over.
// Both directions are checked under either plan.
TEST(InterruptedCalls, ShortTransfersAreCompleted) {
  TempDir dir;
  ScopedCwd cwd(dir.path());
  const Directory here;
  for (const char* operation : {"write", "read"}) {
    faults::plan_failure(operation, 1, "short");
    OpenResult created = create_file(here, "DATA.BIN");
    ASSERT_TRUE(created.ok());
    EXPECT_EQ(created.file.write("0123456789").bytes, 10u) << operation;
    // The write left the position at the end, so the bytes are read back by offset. The buffer has
    // no terminating null, hence the explicit length in the comparison.
    char bytes[10];
    EXPECT_EQ(created.file.read_at(0, bytes, sizeof bytes).bytes, 10u) << operation;
    EXPECT_EQ(std::string(bytes, 10), "0123456789") << operation;
  }
  faults::plan_failure("none", 0, "EIO");
}

#endif

}  // namespace
}  // namespace platform
