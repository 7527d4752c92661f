// The inventory under tight limits and beside a lock holder: too few
// descriptors, too little memory, a memo file locked by another program.
// A shortage of the process is never an installation's fault: the rows
// are the ones a single reader with room enough gives. A held lock costs
// the wait the user allows, and the row of that installation only.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "e2e/installation.h"
#include "support/held_file.h"
#include "support/memo_companies.h"
#include "support/process_runner.h"
#include "support/test_support.h"
#include "support/tmux_session.h"

namespace e2e {
namespace {

using testing_support::ProcessRun;
using testing_support::TempDir;

const std::string kCompanion = QM_BINARY_DIR "/quillmark-control";

// The companion run by the shell after `limit` (a ulimit command), with
// the standard streams alone open below ten, whatever descriptors the test
// runner leaves open (ctest leaves its log).
ProcessRun limited(const std::string& limit, const std::vector<std::string>& arguments,
                   const std::string& directory) {
  std::string command =
      "exec 3>&- 4>&- 5>&- 6>&- 7>&- 8>&- 9>&- && " + limit + " && exec '" + kCompanion + "'";
  for (const std::string& argument : arguments) command += " '" + argument + "'";
  return testing_support::run_program("/bin/sh", {"-c", command}, directory);
}

std::size_t lines_in(const std::string& text) {
  return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

// Eight descriptors leave five to the walk and the readers together. A
// wide estate, and a chain deeper than that with an installation at every
// level: every installation read whole, one reader or eight.
TEST(InventoryLimits, TooFewDescriptorsGiveTheRowsOfOneReader) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "the sanitizer's own checks open descriptors that the limit does not leave";
#endif
  TempDir dir;
  for (int i = 0; i < 300; ++i) {
    write_typical_installation(dir.file("estate/wide/i" + std::to_string(1000 + i)), "W");
  }
  std::string deep = dir.file("estate/deep");
  for (int level = 0; level < 16; ++level) {
    deep += "/l" + std::to_string(level);
    write_typical_installation(deep, "D" + std::to_string(level));
  }
  const std::vector<std::string> asked = {"inventory", "--json", "--recursive", "estate"};
  std::vector<std::string> one = asked;
  one.insert(one.begin() + 1, {"--jobs", "1"});
  const ProcessRun alone = testing_support::run_program(kCompanion, one, dir.path().string());
  ASSERT_EQ(alone.exit_code, 0) << alone.err;
  ASSERT_EQ(lines_in(alone.out), 316u);

  for (const std::vector<std::string>& arguments : {one, asked}) {
    const ProcessRun run = limited("ulimit -n 8", arguments, dir.path().string());
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out, alone.out);
    EXPECT_EQ(run.exit_code, 0);
  }
}

// A control file of 100,000 variables (3.4 MB) takes a reader some
// 20 MB; eight at once do not fit in 300 MB of address space with their
// threads' own heaps, one does.
TEST(InventoryLimits, TooLittleMemoryGivesTheRowsOfOneReader) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "the sanitizer reserves more address space than the limit allows";
#endif
  TempDir dir;
  std::string variables;
  for (int i = 0; i < 100000; ++i) {
    std::string header(32, '\0');
    const std::string name = "V" + std::to_string(1000000 + i).substr(1);
    header.replace(0, name.size(), name);
    header[11] = static_cast<char>(0xC3);  // a text
    header[16] = 2;                         // "x" and its zero byte
    variables += header + "x" + std::string(1, '\0');
  }
  variables += '\x1A';
  for (int i = 0; i < 8; ++i) {
    const std::string d = dir.file("big/b" + std::to_string(i));
    write_typical_installation(d, "B");
    testing_support::write_file(d + "/CONTROLE.OVL", variables);
  }
  const std::string limit = "ulimit -v 300000";
  const ProcessRun alone =
      limited(limit, {"inventory", "--json", "--jobs", "1", "--recursive", "big"},
              dir.path().string());
  ASSERT_EQ(lines_in(alone.out), 8u) << alone.err;
  ASSERT_EQ(alone.out.find("out of memory"), std::string::npos) << alone.out;

  const ProcessRun run =
      limited(limit, {"inventory", "--json", "--recursive", "big"}, dir.path().string());
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.out, alone.out);
  EXPECT_EQ(run.exit_code, alone.exit_code);
}

void memo_installation(const std::string& d) {
  write_typical_installation(d, "Memo");
  testing_support::write_memo_companies(d);
}

// Another program holds a write lock on the memo file of one installation
// for as long as the run lasts: the run waits for it as long as --lock-wait
// says, then names the locked file as that installation's cause and reads
// the rest. The report would still be waiting there, so what it comes to
// is unknown: no exit status, no line of its own.
TEST(InventoryLimits, ALockHeldElsewhereCostsItsWaitAndOneRow) {
  TempDir dir;
  write_typical_installation(dir.file("a"), "Before");
  memo_installation(dir.file("b"));
  write_typical_installation(dir.file("c"), "After");
  const testing_support::FirstByteWriteLock held(dir.file("b/FIRMAS.FPT"));
  ASSERT_TRUE(held.locked());

  for (const char* jobs : {"1", "4"}) {
    SCOPED_TRACE(jobs);
    const auto started = std::chrono::steady_clock::now();
    const ProcessRun run = testing_support::run_program(
        kCompanion,
        {"inventory", "--format", "tsv", "--jobs", jobs, "--lock-wait", "1", "a", "b", "c"},
        dir.path().string());
    const auto took = std::chrono::steady_clock::now() - started;
    EXPECT_EQ(run.exit_code, 1) << run.err;
    EXPECT_EQ(run.err, "");
    const std::vector<std::string> rows = testing_support::lines_of(run.out);
    ASSERT_EQ(rows.size(), 4u) << run.out;
    EXPECT_EQ(rows[1].find("a\t\tCONTROLE.OVL\t12\t2\tBefore"), 0u) << rows[1];
    const std::string locked =
        "\tunknown\t\t\tFIRMAS.FPT: locked by another program; not granted within the lock wait";
    ASSERT_GE(rows[2].size(), locked.size()) << rows[2];
    EXPECT_EQ(rows[2].substr(rows[2].size() - locked.size()), locked) << rows[2];
    EXPECT_EQ(rows[3].find("c\t\tCONTROLE.OVL\t12\t2\tAfter"), 0u) << rows[3];
    EXPECT_GE(took, std::chrono::seconds(1));
    EXPECT_LT(took, std::chrono::seconds(20));
  }

  const ProcessRun wrong = testing_support::run_program(
      kCompanion, {"inventory", "--lock-wait", "soon", "a"}, dir.path().string());
  EXPECT_EQ(wrong.exit_code, 2);
  EXPECT_NE(wrong.err.find("--lock-wait: a whole number from 0 to 3600"), std::string::npos)
      << wrong.err;
}

}  // namespace
}  // namespace e2e
