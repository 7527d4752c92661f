// The Windows build's standard streams and files under Wine, against the
// Linux build: the bytes written to a redirected stream, and a control file
// that another program is writing.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "support/process_runner.h"
#include "support/test_support.h"
#include "wine/wine_support.h"

namespace wine_testing {
namespace {

using testing_support::ProcessRun;
using testing_support::read_file;
using testing_support::run_program;
using testing_support::TempDir;
using testing_support::write_file;

class WineStreams : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!windows_build_present()) GTEST_SKIP() << "no Windows build, or Wine is missing";
    start_wine_server();
    fs::create_directory(linux_dir_);
    fs::create_directory(windows_dir_);
  }

  ProcessRun run_linux(const std::vector<std::string>& arguments) {
    return run_program(std::string(QM_BINARY_DIR) + "/quillmark", arguments, linux_dir_);
  }

  ProcessRun run_windows(const std::vector<std::string>& arguments) {
    return run_under_wine("quillmark.exe", arguments, windows_dir_);
  }

  TempDir dir_;
  fs::path linux_dir_ = dir_.path() / "linux";
  fs::path windows_dir_ = dir_.path() / "windows";
};

// A control file cut inside its first value: the immediate stop.
void write_cut_control_file(const fs::path& dir) {
  copy_sample(dir, true, true);
  fs::resize_file(dir / "CONTROLE.OVL", 40);
}

// Redirected, both streams carry exactly the bytes the program wrote: a
// line feed stays one byte, and CR LF stays two.
TEST_F(WineStreams, RedirectedStreamsGetTheBytesAsWritten) {
  struct Case {
    const char* what;
    void (*installation)(const fs::path&);
  } cases[] = {
      {"the report", [](const fs::path& dir) { copy_sample(dir, true, true); }},
      {"the immediate stop", write_cut_control_file},
  };
  for (const Case& c : cases) {
    for (const fs::path& dir : {linux_dir_, windows_dir_}) {
      fs::remove_all(dir);
      fs::create_directory(dir);
      c.installation(dir);
    }
    ProcessRun linux_run = run_linux({"//GT:std"});
    ProcessRun windows_run = run_windows({"//GT:std"});
    EXPECT_EQ(windows_run.out, linux_run.out) << c.what;
    EXPECT_EQ(windows_run.err, linux_run.err) << c.what;
    EXPECT_EQ(windows_run.exit_code, linux_run.exit_code) << c.what;
  }
  EXPECT_NE(read_file((windows_dir_ / "error.log").string()).find("Restore failed for"),
            std::string::npos);
}

// The information lines name other figures on each system; their line
// ends are the same.
TEST_F(WineStreams, InformationLinesEndInALineFeed) {
  copy_sample(windows_dir_, true, true);
  ProcessRun run = run_windows({"//GT:std", "//INFO"});
  EXPECT_EQ(run.err.find('\r'), std::string::npos) << run.err;
  EXPECT_EQ(testing_support::lines_of(run.err).size(), 2u) << run.err;
  EXPECT_TRUE(run.err.ends_with("\n"));
}

// Another program has the control file open for writing, sharing it with
// everybody: the reader lets others read but not write, so its open fails
// as a sharing violation and is passed over silently, as on Linux, where
// the writer's lock does the same.
TEST_F(WineStreams, AControlFileBeingWrittenIsPassedOverSilently) {
  copy_sample(linux_dir_, true, true);
  copy_sample(windows_dir_, true, true);
  const int held = ::open((linux_dir_ / "CONTROLE.OVL").c_str(), O_RDWR);
  ASSERT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0);
  ProcessRun linux_run = run_linux({"//GT:std"});
  ::close(held);

  const fs::path ready = windows_dir_ / "ready";
  std::thread writer([&] {
    run_under_wine("hold_for_writing.exe", {"CONTROLE.OVL", "ready", "release"}, windows_dir_);
  });
  ASSERT_TRUE(eventually([&] { return fs::exists(ready) && fs::file_size(ready) > 0; }));
  ProcessRun windows_run = run_windows({"//GT:std"});
  write_file((windows_dir_ / "release").string(), "");
  writer.join();

  EXPECT_EQ(read_file(ready.string()), "held");
  EXPECT_EQ(windows_run.out, linux_run.out);
  EXPECT_NE(windows_run.out.find("Variable does not exist: NUMEMP"), std::string::npos)
      << windows_run.out;
  EXPECT_EQ(windows_run.exit_code, 1);
}

// The inventory of a folder's installations shows the paths it found as
// the Linux build does, with Windows' own separator as itself, and the
// same lines in the same order however many installations it reads at
// once; one whose report would stop with an error ends the run with 1 on
// both.
TEST_F(WineStreams, TheInventoryShowsTheSeparatorAsItselfWithAnyNumberOfReaders) {
  for (const fs::path& dir : {linux_dir_, windows_dir_}) {
    for (const char* site : {"site101", "site102", "site103", "site104", "site199"}) {
      fs::create_directory(dir / site);
      if (std::string(site) == "site103") {
        write_cut_control_file(dir / site);
      } else {
        copy_sample(dir / site, true, true);
      }
    }
  }
  ProcessRun linux_run = run_program(std::string(QM_BINARY_DIR) + "/quillmark-control",
                                     {"inventory", "--recursive", "--jobs", "1", "."}, linux_dir_);
  EXPECT_EQ(linux_run.exit_code, 1) << linux_run.err;
  EXPECT_NE(linux_run.out.find("\n./site199  "), std::string::npos) << linux_run.out;
  std::string expected = linux_run.out;
  for (std::string::size_type at = 0; (at = expected.find("./site", at)) != std::string::npos;) {
    expected.replace(at, 2, ".\\");
  }
  for (const char* jobs : {"1", "4"}) {
    SCOPED_TRACE(std::string("--jobs ") + jobs);
    ProcessRun windows_run = run_under_wine(
        "quillmark-control.exe", {"inventory", "--recursive", "--jobs", jobs, "."}, windows_dir_);
    EXPECT_EQ(windows_run.exit_code, 1) << windows_run.err;
    // The companion's streams are the C runtime's text streams there.
    std::erase(windows_run.out, '\r');
    EXPECT_EQ(windows_run.out, expected);
  }
}

}  // namespace
}  // namespace wine_testing
