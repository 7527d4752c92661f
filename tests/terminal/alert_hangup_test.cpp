// A terminal that hangs up while the alert box waits for a key: the window
// of the report, run under a shell in tmux, goes away. No choice is made,
// so the error log that was there stays exactly as it was.
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "support/control_fixture.h"
#include "support/test_support.h"
#include "support/tmux_session.h"

namespace {

using testing_support::eventually;
using testing_support::read_file;
using testing_support::shell_quoted;
using testing_support::TempDir;
using testing_support::write_control;

// Whether the process has ended (gone, or a zombie nobody has reaped yet).
bool has_ended(const std::string& pid) {
  std::ifstream stat_file("/proc/" + pid + "/stat");
  std::string stat;
  if (!std::getline(stat_file, stat)) return true;
  const std::size_t state = stat.rfind(')');
  return state == std::string::npos || stat.compare(state, 3, ") Z") == 0;
}

std::set<std::string> names_in(const TempDir& dir) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

TEST(AlertHangUp, IsNotAKeyAndLeavesTheOldLogAlone) {
  if (!testing_support::tmux_available()) GTEST_SKIP() << "tmux is missing";
  // The shell may pass the hang-up on as a signal before the program sees
  // it; with the signal ignored, only the key reader can see it.
  const char* const starts[] = {"", "", "trap \\\"\\\" HUP; "};
  for (const char* start : starts) {
    SCOPED_TRACE(start);
    TempDir dir, server;
    // Without NUMEMP, the report's first line raises an error.
    write_control(dir, {"NVERSAO1=1.0"});
    const std::string old_log = "the log of an earlier run\r\n";
    testing_support::write_file(dir.file("error.log"), old_log);
    const struct timespec old_time = testing_support::modification_time(dir.file("error.log"));

    testing_support::TmuxSession pane(server);
    // The shell stays after the program, as a login shell would.
    pane.start("cd " + shell_quoted(dir.path().string()) +
               " && sh -c \"" + start + "echo \\$\\$ > pid.tmp; mv pid.tmp pid; exec " QM_BINARY_DIR
               "/quillmark\"; sleep 30");
    ASSERT_TRUE(eventually([&] {
      return pane.capture().find("Variable does not exist: NUMEMP") != std::string::npos;
    })) << pane.capture();
    const std::string pid = testing_support::lines_of(read_file(dir.file("pid"))).at(0);
    const std::set<std::string> names = names_in(dir);

    testing_support::command_output("tmux -S " + shell_quoted(server.file("tmux.sock")) +
                                    " kill-session 2>/dev/null");
    ASSERT_TRUE(eventually([&] { return has_ended(pid); }));
    EXPECT_EQ(read_file(dir.file("error.log")), old_log);
    EXPECT_TRUE(testing_support::same_time(
        testing_support::modification_time(dir.file("error.log")), old_time));
    EXPECT_EQ(names_in(dir), names);
  }
}

}  // namespace
