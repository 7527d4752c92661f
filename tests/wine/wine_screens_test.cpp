// The Windows build under Wine shows the same screens as the Linux build.
//
// Each case lays out one installation twice, runs the Linux quillmark in
// one tmux pane and quillmark.exe under Wine in another, both 80 x 25, and
// compares what the two panes show: the report, the alert box while it
// waits for a key, and the screen after the key. The exit codes must agree
// too.
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "support/test_support.h"
#include "wine/wine_support.h"

namespace wine_testing {
namespace {

using testing_support::read_file;
using testing_support::shell_quoted;
using testing_support::TempDir;

// The same path as Windows programs under Wine name it.
std::string windows_path(const std::string& path) {
  std::string name = "Z:" + path;
  for (char& c : name) {
    if (c == '/') c = '\\';
  }
  return name;
}

void write_damaged_table(const fs::path& dir) {
  copy_sample(dir, true, false);
  testing_support::write_file((dir / "FIRMAS.DAT").string(), "not a table");
}

// The rows of the error log's copy of the screen.
int screen_dump_rows(const fs::path& log) {
  int rows = 0;
  for (const std::string& line : testing_support::lines_of(read_file(log.string()))) {
    if (line.starts_with("|")) ++rows;
  }
  return rows;
}

// Both builds on the same installation, side by side.
class WineScreens : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!windows_build_present()) GTEST_SKIP() << "no Windows build, or Wine is missing";
    fs::create_directory(linux_dir_);
    fs::create_directory(windows_dir_);
  }

  void lay_out(const std::function<void(const fs::path&)>& installation) {
    installation(linux_dir_);
    installation(windows_dir_);
  }

  // `arguments` go to both programs; `host_options`, when given, run the
  // Windows one under the console host with them.
  void start_both(const std::string& arguments = "", const std::string& host_options = "") {
    const std::string program = windows_program("quillmark.exe");
    linux_.start_in(linux_dir_, std::string(QM_BINARY_DIR) + "/quillmark " + arguments);
    if (host_options.empty()) {
      windows_.start_in(windows_dir_, wine_command(program, arguments));
      return;
    }
    windows_.start_in(windows_dir_,
                      wine_command(windows_program("console_host.exe"),
                                   host_options + " --report host.txt -- " +
                                       shell_quoted(windows_path(program)) + " " + arguments));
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

  void press_on_both(const char* key) {
    linux_.send_keys(key);
    windows_.send_keys(key);
  }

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

// The information lines reach the console past the screen; the report's
// clear-screen still removes them, and its lines start on clean rows.
TEST_F(WineScreens, TheInformationLinesLeaveTheReportClean) {
  lay_out([](const fs::path& dir) { copy_sample(dir, true, true); });
  start_both("//INFO");
  wait_for_both_ends();
  expect_same_screens();
  EXPECT_NE(windows_.screen().find("\nNumero de Empresas:12\n"), std::string::npos)
      << windows_.screen();
  EXPECT_EQ(windows_.screen().find("Memory available"), std::string::npos);
}

// A damaged companies table: the alert box waits for a key; Enter takes
// its first choice, Quit, and the process ends with the error lines.
TEST_F(WineScreens, TheAlertBoxAndItsQuit) {
  lay_out(write_damaged_table);
  start_both();
  wait_for_text("Quit");
  expect_same_screens();
  press_on_both("Enter");
  wait_for_both_ends();
  expect_same_screens();
  EXPECT_EQ(exit_code(windows_dir_), "1\n");
  EXPECT_EQ(exit_code(linux_dir_), "1\n");
  EXPECT_TRUE(fs::exists(windows_dir_ / "error.log"));
}

// Arrow keys move between the choices under Wine as they do on Linux.
TEST_F(WineScreens, ArrowKeysChooseInTheAlertBox) {
  lay_out(write_damaged_table);
  start_both();
  wait_for_text("Quit");
  for (const char* key : {"Right", "Right", "Left"}) press_on_both(key);
  std::this_thread::sleep_for(std::chrono::seconds(2));
  expect_same_screens();
  EXPECT_EQ(windows_.coloured_rows_with("Quit"), linux_.coloured_rows_with("Quit"));
  press_on_both("Left");
  press_on_both("Enter");
  wait_for_both_ends();
  expect_same_screens();
}

// The text that follows the last escape sequence before `text` in a row
// with its colours: how tmux shows the colours `text` is drawn in.
std::string colours_before(const std::string& row, const std::string& text) {
  const std::size_t at = row.find(text);
  const std::size_t escape = row.rfind("\x1b[", at);
  if (at == std::string::npos || escape == std::string::npos) return "?";
  return row.substr(escape, row.find('m', escape) - escape);
}

// Without colours (NO_COLOR) the Windows console shows the alert as the
// terminal does, set apart without colour: the same screens, no red box,
// no blue highlight, and the highlighted choice unlike the others.
TEST_F(WineScreens, WithoutColoursTheAlertIsSetApartAsOnLinux) {
  lay_out(write_damaged_table);
  linux_.start_in(linux_dir_, "NO_COLOR=1 " + std::string(QM_BINARY_DIR) + "/quillmark");
  windows_.start_in(windows_dir_, "NO_COLOR=1 " + wine_command(windows_program("quillmark.exe")));
  wait_for_text("Quit");
  expect_same_screens();
  const std::string row = windows_.coloured_rows_with("Quit");
  for (const char* colour : {"41m", ";41", "44m", ";44"}) {
    EXPECT_EQ(row.find(colour), std::string::npos) << colour << " in " << row;
  }
  EXPECT_NE(colours_before(row, " Quit "), colours_before(row, " Retry ")) << row;
  press_on_both("Enter");
  wait_for_both_ends();
  expect_same_screens();
}

// A console whose buffer is far taller than its window, as current ones
// are: the screen is the window, so the alert is where the user looks, a
// key answers it, and the error log copies a window's worth of rows.
TEST_F(WineScreens, TheAlertOfATallBufferShowsInItsWindow) {
  lay_out(write_damaged_table);
  start_both("", "--rows 9001");
  wait_for_text("Quit");
  expect_same_screens();
  press_on_both("Enter");
  wait_for_both_ends();
  expect_same_screens();
  ASSERT_TRUE(eventually([&] { return fs::exists(windows_dir_ / "host.txt"); }));
  const std::string host = read_file((windows_dir_ / "host.txt").string());
  EXPECT_NE(host.find("exit=1 "), std::string::npos) << host;
  EXPECT_NE(host.find("buffer_rows=9001"), std::string::npos) << host;
  EXPECT_EQ(screen_dump_rows(windows_dir_ / "error.log"), 25);
  EXPECT_EQ(screen_dump_rows(linux_dir_ / "error.log"), 25);
}

// Ctrl+C sent to the console as an event while the alert waits ends the
// process by the system's default action (its exit code is Windows' own,
// or 0 under Wine), before any choice: no error log. The console, set to
// code page 437 beforehand, has it back, for output and input.
TEST_F(WineScreens, ACtrlCEventDuringTheAlertGivesTheCodePageBack) {
  lay_out(write_damaged_table);
  start_both("", "--code-page 437 --ctrl-c-when go");
  wait_for_text("Quit");
  testing_support::write_file((windows_dir_ / "go").string(), "");
  ASSERT_TRUE(eventually([&] { return fs::exists(windows_dir_ / "host.txt"); }))
      << windows_.screen();
  const std::string host = read_file((windows_dir_ / "host.txt").string());
  EXPECT_NE(host.find("output_cp=437 input_cp=437"), std::string::npos) << host;
  EXPECT_FALSE(fs::exists(windows_dir_ / "error.log"));
}

// The console driver's own tests need a console, which Wine gives a
// program started in a terminal: they run there, none skipped.
TEST(WineConsoleDriver, ItsTestsRunOnAConsole) {
  if (!windows_build_present()) GTEST_SKIP() << "no Windows build, or Wine is missing";
  TempDir dir;
  Pane pane(dir, "driver");
  pane.start_in(dir.path(), wine_command(windows_program("test_console.exe"),
                                         "--gtest_filter=WinDriverTest.* "
                                         "--gtest_output=xml:driver.xml"));
  ASSERT_TRUE(eventually([&] { return fs::exists(dir.path() / "rc"); })) << pane.screen();
  EXPECT_EQ(exit_code(dir.path()), "0\n");
  const std::string report = read_file((dir.path() / "driver.xml").string());
  EXPECT_NE(report.find("tests=\"5\" failures=\"0\""), std::string::npos) << report;
  EXPECT_NE(report.find("skipped=\"0\""), std::string::npos) << report;
}

}  // namespace
}  // namespace wine_testing
