// The Windows build under Wine shows the same screens as the Linux build.
//
// Each case lays out one installation twice, runs the Linux quillmark in
// one tmux pane and quillmark.exe under Wine in another, both 80 x 25, and
// compares what the two panes show: the report, the alert box while it
// waits for a key, and the screen after the key. The exit codes must agree
// too. Wine needs a prefix set up beforehand (make check-windows does it).
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "support/test_support.h"
#include "support/tmux_session.h"

namespace {

namespace fs = std::filesystem;
using testing_support::shell_quoted;
using testing_support::TempDir;

std::string from_environment(const char* name, const std::string& otherwise) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0' ? value : otherwise;
}

const std::string kWindowsBuild =
    from_environment("QM_WINDOWS_BUILD", std::string(QM_SOURCE_DIR) + "/build-windows");
const std::string kWinePrefix = from_environment("WINEPREFIX", kWindowsBuild + "/wineprefix");
const std::string kWine = "/usr/lib/wine/wine64";

// One program in a tmux pane of its own, on a server of the test's own.
class Pane : public testing_support::TmuxSession {
 public:
  using TmuxSession::TmuxSession;

  // Runs the command in `dir`; its exit code lands in the file "rc" there,
  // and the pane stays open so its last screen can be read.
  void start_in(const fs::path& dir, const std::string& command) {
    start("cd " + shell_quoted(dir.string()) + " && " + command +
          "; echo $? > rc.tmp && mv rc.tmp rc; sleep 600");
  }
  std::string screen() { return capture(); }
  // The rows holding `text`, with their colours as tmux keeps them.
  std::string coloured_rows_with(const std::string& text) {
    std::string rows;
    for (const std::string& row : testing_support::lines_of(capture_coloured())) {
      if (row.find(text) != std::string::npos) rows += row + "\n";
    }
    return rows;
  }
};

// Waits up to a minute: Wine's start is slow on a busy machine.
bool eventually(const std::function<bool()>& done) {
  for (int i = 0; i < 600; ++i) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return false;
}

std::string exit_code(const fs::path& dir) {
  return testing_support::read_file((dir / "rc").string());
}

void copy_sample(const fs::path& to, bool control_file, bool companies) {
  const fs::path sample = fs::path(QM_SOURCE_DIR) / "sample";
  if (control_file) fs::copy_file(sample / "CONTROLE.OVL", to / "CONTROLE.OVL");
  if (companies) fs::copy_file(sample / "FIRMAS.DAT", to / "FIRMAS.DAT");
}

// Both builds on the same installation, side by side.
class WineScreens : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!fs::exists(kWindowsBuild + "/quillmark.exe")) GTEST_SKIP() << "no Windows build";
    if (!fs::exists(kWine)) GTEST_SKIP() << "Wine is missing";
    fs::create_directory(linux_dir_);
    fs::create_directory(windows_dir_);
  }

  void lay_out(const std::function<void(const fs::path&)>& installation) {
    installation(linux_dir_);
    installation(windows_dir_);
  }

  void start_both() {
    linux_.start_in(linux_dir_, std::string(QM_BINARY_DIR) + "/quillmark");
    windows_.start_in(windows_dir_, "WINEPREFIX=" + shell_quoted(kWinePrefix) + " WINEDEBUG=-all " +
                                     kWine + " " + shell_quoted(kWindowsBuild + "/quillmark.exe"));
  }

  void wait_for_text(const std::string& text) {
    ASSERT_TRUE(eventually([&] { return linux_.screen().find(text) != std::string::npos; }))
        << linux_.screen();
    ASSERT_TRUE(eventually([&] { return windows_.screen().find(text) != std::string::npos; }))
        << windows_.screen();
  }

  void wait_for_both_ends() {
    ASSERT_TRUE(eventually([&] { return fs::exists(linux_dir_ / "rc"); })) << linux_.screen();
    ASSERT_TRUE(eventually([&] { return fs::exists(windows_dir_ / "rc"); }))
        << windows_.screen();
  }

  void expect_same_screens() { EXPECT_EQ(windows_.screen(), linux_.screen()); }

  TempDir dir_;
  fs::path linux_dir_ = dir_.path() / "linux";
  fs::path windows_dir_ = dir_.path() / "windows";
  Pane linux_{dir_, "linux"};
  Pane windows_{dir_, "windows"};
};

TEST_F(WineScreens, TheReportOnTheSampleInstallation) {
  lay_out([](const fs::path& dir) { copy_sample(dir, true, true); });
  start_both();
  wait_for_both_ends();
  expect_same_screens();
  EXPECT_NE(windows_.screen().find("Empresa:Contabilidade Andrade & Filhos Ltda"),
            std::string::npos);
  EXPECT_EQ(exit_code(windows_dir_), "0\n");
  EXPECT_EQ(exit_code(linux_dir_), "0\n");
}

TEST_F(WineScreens, NoControlFileEndsEarly) {
  lay_out([](const fs::path& dir) { copy_sample(dir, false, true); });
  start_both();
  wait_for_both_ends();
  expect_same_screens();
  EXPECT_NE(windows_.screen().find("CONTROLE nao encontrado"), std::string::npos);
  EXPECT_EQ(exit_code(windows_dir_), exit_code(linux_dir_));
}

// Its line shows a code page 850 letter.
TEST_F(WineScreens, NoCompaniesTable) {
  lay_out([](const fs::path& dir) { copy_sample(dir, true, false); });
  start_both();
  wait_for_both_ends();
  expect_same_screens();
  EXPECT_NE(windows_.screen().find("Firmas.dat n\u00e3o encontrado"), std::string::npos);
  EXPECT_EQ(exit_code(windows_dir_), exit_code(linux_dir_));
}

// A damaged companies table: the alert box waits for a key; Enter takes
// its first choice, Quit, and the process ends with the error lines.
TEST_F(WineScreens, TheAlertBoxAndItsQuit) {
  lay_out([](const fs::path& dir) {
    copy_sample(dir, true, false);
    testing_support::write_file((dir / "FIRMAS.DAT").string(), "not a table");
  });
  start_both();
  wait_for_text("Quit");
  expect_same_screens();
  linux_.send_keys("Enter");
  windows_.send_keys("Enter");
  wait_for_both_ends();
  expect_same_screens();
  EXPECT_EQ(exit_code(windows_dir_), "1\n");
  EXPECT_EQ(exit_code(linux_dir_), "1\n");
  EXPECT_TRUE(fs::exists(windows_dir_ / "error.log"));
}

// Arrow keys move between the choices under Wine as they do on Linux.
TEST_F(WineScreens, ArrowKeysChooseInTheAlertBox) {
  lay_out([](const fs::path& dir) {
    copy_sample(dir, true, false);
    testing_support::write_file((dir / "FIRMAS.DAT").string(), "not a table");
  });
  start_both();
  wait_for_text("Quit");
  for (const char* key : {"Right", "Right", "Left"}) {
    linux_.send_keys(key);
    windows_.send_keys(key);
  }
  std::this_thread::sleep_for(std::chrono::seconds(2));
  expect_same_screens();
  EXPECT_EQ(windows_.coloured_rows_with("Quit"), linux_.coloured_rows_with("Quit"));
  linux_.send_keys("Left");
  windows_.send_keys("Left");
  linux_.send_keys("Enter");
  windows_.send_keys("Enter");
  wait_for_both_ends();
  expect_same_screens();
}

}  // namespace
