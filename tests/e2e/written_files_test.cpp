// The files the program itself writes or empties (error.log and trace.log),
// run as built in a temporary installation: which file they land in, and
// what they leave behind.
#include <gtest/gtest.h>

#include <sys/statvfs.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "e2e/installation.h"
#include "support/process_runner.h"
#include "support/small_file_system.h"
#include "support/test_support.h"

namespace e2e {
namespace {

using testing_support::read_file;
using testing_support::TempDir;
using testing_support::write_file;

const std::string kProgram = QM_BINARY_DIR "/quillmark";

testing_support::ProcessRun run_report(const TempDir& dir) {
  return testing_support::run_program(kProgram, {"//GT:std"}, dir.path().string());
}

// A control file whose first record has a type the reader does not know:
// the restore stops the process at once (unrecoverable error 9100).
void write_damaged_control(const TempDir& dir) {
  const std::string path = dir.file("CONTROLE.OVL");
  write_control(path, typical_control_values());
  std::string bytes = read_file(path);
  constexpr std::size_t kFirstTypeByte = 11;
  bytes[kFirstTypeByte] = static_cast<char>('X' | 0x80);
  write_file(path, bytes);
}

const std::string kOldLog = "an earlier entry\r\n";

TEST(WrittenFiles, TheProgramsOwnFilesAreFoundWhateverTheirCase) {
  // An unrecoverable error appends to the log that is there, in whatever
  // case its name is written, and start-up empties the trace file likewise.
  TempDir dir;
  write_damaged_control(dir);
  write_file(dir.file("ERROR.LOG"), kOldLog);
  write_file(dir.file("Trace.Log"), "old trace\r\n");
  testing_support::ProcessRun run = run_report(dir);
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_NE(run.err.find("Unrecoverable error 9100"), std::string::npos) << run.err;
  EXPECT_EQ(read_file(dir.file("ERROR.LOG")),
            kOldLog + "Restore failed, unsupported type: 88 for: 'NOMEMP1001'\n");
  EXPECT_FALSE(std::filesystem::exists(dir.file("error.log")));
  EXPECT_EQ(read_file(dir.file("Trace.Log")), "");
  EXPECT_FALSE(std::filesystem::exists(dir.file("trace.log")));
}

// A control file without the number of companies: the report stops with a
// run-time error, and the handler writes error.log.
void write_erring_installation(const TempDir& dir) {
  write_control(dir.file("CONTROLE.OVL"), without(typical_control_values(), "NUMEMP"));
  write_companies(dir.file("FIRMAS.DAT"), 3);
}

std::uint64_t free_bytes(const TempDir& dir) {
  struct statvfs info {};
  if (::statvfs(dir.path().c_str(), &info) != 0) return 0;
  return static_cast<std::uint64_t>(info.f_bavail) * info.f_bsize;
}

TEST(WrittenFiles, ALogThatDoesNotFitLeavesTheOldOneWhole) {
  // One block is left free: less than an entry needs.
  TempDir dir;
  testing_support::SmallFileSystem disk(dir.path().string(), "64k");
  if (!disk.mounted()) GTEST_SKIP() << "no right to mount a file system here";
  write_erring_installation(dir);
  write_file(dir.file("error.log"), kOldLog);
  constexpr std::uint64_t kLeftFree = 4096;
  write_file(dir.file("FILLER"), std::string(free_bytes(dir) - kLeftFree, 'x'));
  ASSERT_EQ(free_bytes(dir), kLeftFree);
  const auto before = directory_state(dir.path().string());
  testing_support::ProcessRun run = run_report(dir);
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_NE(run.out.find("Variable does not exist: NUMEMP"), std::string::npos) << run.out;
  EXPECT_TRUE(directory_state(dir.path().string()) == before) << "a file changed or was left";
}

bool is_link(const std::string& path) { return std::filesystem::is_symlink(path); }

TEST(WrittenFiles, LinksInPlaceOfTheProgramsFilesAreNeverFollowed) {
  // The directory may be writable by others: links named like the files the
  // program writes or empties point at files elsewhere, which must not
  // change. The side name of the log is taken by a link too.
  struct Case {
    const char* what;
    void (*make)(const TempDir&);
    bool log_replaced;  // error.log is then a file of its own with the entry
  };
  const Case cases[] = {
      {"a run-time error", write_erring_installation, true},
      // The old log cannot be read through the link: the text is not logged.
      {"an unrecoverable error", write_damaged_control, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir outside;
    for (const char* name : {"trace", "log", "side"}) {
      write_file(outside.file(name), std::string(name) + " elsewhere\r\n");
    }
    TempDir dir;
    c.make(dir);
    std::filesystem::create_symlink(outside.file("trace"), dir.file("trace.log"));
    std::filesystem::create_symlink(outside.file("log"), dir.file("error.log"));
    std::filesystem::create_symlink(outside.file("side"), dir.file("_error.log"));
    const auto elsewhere = directory_state(outside.path().string());
    testing_support::ProcessRun run = run_report(dir);
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_TRUE(directory_state(outside.path().string()) == elsewhere) << "a file elsewhere changed";
    EXPECT_TRUE(is_link(dir.file("trace.log")));
    EXPECT_TRUE(is_link(dir.file("_error.log")));
    EXPECT_EQ(is_link(dir.file("error.log")), !c.log_replaced);
    if (c.log_replaced) {
      EXPECT_NE(read_file(dir.file("error.log")).find("Variable does not exist"), std::string::npos);
    }
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
      EXPECT_EQ(entry.path().filename().string().rfind("_error.log.", 0), std::string::npos)
          << "left behind: " << entry.path();
    }
  }
}

}  // namespace
}  // namespace e2e
