// The term console driver in a real terminal: tmux, 80 x 25, UTF-8.
#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include <signal.h>

#include <gtest/gtest.h>

#include "support/test_support.h"
#include "support/tmux_session.h"

namespace {

using testing_support::eventually;
using testing_support::lines_of;
using testing_support::TmuxSession;

std::string quoted(const std::string& text) { return testing_support::shell_quoted(text); }

TEST(TermDriverInTmux, PrintsScrollsShowsCodePage850AndGivesTheTerminalBack) {
  if (!testing_support::tmux_available()) GTEST_SKIP() << "tmux is missing";
  testing_support::TempDir dir;
  const std::string before = dir.file("stty.before");
  const std::string after = dir.file("stty.after");
  const std::string done = dir.file("done");
  TmuxSession tmux(dir);
  tmux.start("stty -g > " + quoted(before) + "; " + quoted(QM_TERM_DRIVER_PROBE) + "; stty -g > " +
             quoted(after) + "; touch " + quoted(done) + "; sleep 60");

  ASSERT_TRUE(eventually([&] { return tmux.capture().find("Press a key:") != std::string::npos; }))
      << tmux.capture();
  tmux.send_keys("Right");
  ASSERT_TRUE(eventually([&] { return std::filesystem::exists(done); })) << tmux.capture();

  // Row 0 was blank after the clear; 30 lines from row 1 on scrolled the
  // screen up by 6 rows, and the line the shell's prompt takes below the
  // last one by one more.
  std::vector<std::string> expected;
  for (int i = 7; i <= 28; ++i) expected.push_back("Line " + std::to_string(i));
  expected.push_back("cp850: \xC3\xA3 \xE2\x94\x8C\xE2\x94\x80\xE2\x94\x90");  // ã ┌─┐
  expected.push_back("Press a key: right");
  expected.push_back("");
  // What the program printed stays after it ended.
  EXPECT_EQ(lines_of(tmux.capture()), expected);
  // The cursor, visible, starts the row after the program's last one.
  EXPECT_EQ(tmux.show("#{cursor_y},#{cursor_x},#{cursor_flag}"), "24,0,1\n");
  EXPECT_EQ(testing_support::read_file(before), testing_support::read_file(after));
  EXPECT_FALSE(testing_support::read_file(before).empty());
}

TEST(TermDriverInTmux, ASignalWhileAKeyIsAwaitedGivesTheTerminalBack) {
  if (!testing_support::tmux_available()) GTEST_SKIP() << "tmux is missing";
  testing_support::TempDir dir;
  const std::string before = dir.file("stty.before");
  const std::string after = dir.file("stty.after");
  const std::string pid_file = dir.file("pid");
  const std::string done = dir.file("done");
  TmuxSession tmux(dir);
  tmux.start("stty -g > " + quoted(before) + "; " + quoted(QM_TERM_DRIVER_PROBE) + " " +
             quoted(pid_file) + "; stty -g > " + quoted(after) + "; touch " + quoted(done) +
             "; sleep 60");
  ASSERT_TRUE(eventually([&] {
    return std::filesystem::exists(pid_file) &&
           testing_support::read_file(pid_file).find('\n') != std::string::npos;
  })) << tmux.capture();
  // The probe hides its cursor once it is in raw mode.
  ASSERT_TRUE(eventually([&] { return tmux.show("#{cursor_flag}") == "0\n"; }))
      << tmux.capture();
  pid_t probe = static_cast<pid_t>(std::stol(testing_support::read_file(pid_file)));
  ASSERT_EQ(::kill(probe, SIGTERM), 0);
  ASSERT_TRUE(eventually([&] { return std::filesystem::exists(done); })) << tmux.capture();
  EXPECT_EQ(testing_support::read_file(before), testing_support::read_file(after));
  EXPECT_EQ(tmux.show("#{cursor_flag}"), "1\n");
  EXPECT_NE(tmux.capture().find("Waiting:"), std::string::npos);
}

}  // namespace
