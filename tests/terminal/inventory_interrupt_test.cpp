// The inventory's progress line in a real terminal. Ctrl-C while it shows:
// the run ends with every reader, the line is taken away, so the shell's
// prompt comes back on a clean line, and the output holds whole lines
// only. The line stays up while lines go to a file, and shows neither on a
// terminal that takes no control sequences nor over the shell's line when
// the run is in the background.
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "support/held_file.h"
#include "support/memo_companies.h"
#include "support/process_runner.h"
#include "support/test_support.h"
#include "support/tmux_session.h"

namespace {

using testing_support::eventually;
using testing_support::shell_quoted;
using testing_support::TempDir;

const std::string kCompanion = QM_BINARY_DIR "/quillmark-control";

void run_companion(const std::vector<std::string>& arguments, const std::string& directory) {
  ASSERT_EQ(testing_support::run_program(kCompanion, arguments, directory).exit_code, 0);
}

void make_control_file(const std::string& directory) {
  std::filesystem::create_directories(directory);
  run_companion({"write", "CONTROLE.OVL", "NUMEMP=1", "NOMEMP1001=X", "NVERSAO1=Y", "NO_HD=2"},
                directory);
}

// The pane's rows down to the last one that shows something.
std::vector<std::string> rows_shown(testing_support::TmuxSession& pane) {
  std::vector<std::string> rows = testing_support::lines_of(pane.capture());
  while (!rows.empty() && rows.back().find_first_not_of(' ') == std::string::npos) rows.pop_back();
  return rows;
}

// An interactive shell in the pane, at its prompt "$ ".
void start_shell(testing_support::TmuxSession& pane, const TempDir& dir) {
  pane.start("cd " + shell_quoted(dir.path().string()) +
             " && PS1='$ ' exec bash --norc --noprofile -i");
  ASSERT_TRUE(eventually([&] { return rows_shown(pane) == std::vector<std::string>{"$"}; }))
      << pane.capture();
}

// Installations a, b and c; those `locked` have a memo file, whose lock
// the test may hold.
void make_estate(const TempDir& dir, const std::vector<std::string>& locked) {
  for (const char* name : {"a", "b", "c"}) {
    make_control_file(dir.file(name));
    if (std::find(locked.begin(), locked.end(), name) != locked.end()) {
      testing_support::write_memo_companies(dir.file(name));
    } else {
      run_companion({"companies", "FIRMAS.DAT", "A", "B"}, dir.file(name));
    }
  }
}

TEST(InventoryInterrupt, CtrlCErasesTheProgressLineAndLeavesWholeLines) {
  if (!testing_support::tmux_available()) GTEST_SKIP() << "tmux is missing";
  for (const char* jobs : {"1", "4"}) {
    SCOPED_TRACE(std::string("--jobs ") + jobs);
    TempDir dir, server;
    make_estate(dir, {"b"});
    // b's reader waits for the lock: a is shown, and the progress line
    // tells that b is being read.
    testing_support::FirstByteWriteLock held(dir.file("b/FIRMAS.FPT"));
    ASSERT_TRUE(held.locked());

    testing_support::TmuxSession pane(server, std::string("interrupt") + jobs);
    ASSERT_NO_FATAL_FAILURE(start_shell(pane, dir));
    pane.send_keys(shell_quoted(kCompanion + " inventory --json --lock-wait 3600 --jobs " + jobs +
                                " a b c > out.json") +
                   " Enter");
    ASSERT_TRUE(eventually([&] {
      return pane.capture().find("inventory: 1 read; reading b") != std::string::npos;
    })) << pane.capture();

    pane.send_keys("C-c");
    ASSERT_TRUE(eventually([&] {
      const std::vector<std::string> rows = rows_shown(pane);
      return rows.size() >= 2 && rows.back() == "$";
    })) << pane.capture();
    EXPECT_EQ(pane.capture().find("inventory:"), std::string::npos) << pane.capture();
    const std::string out = testing_support::read_file(dir.file("out.json"));
    EXPECT_EQ(out.find("{\"directory\":\"a\""), 0u) << out;
    EXPECT_EQ(out.find('\n'), out.size() - 1) << out;
  }
}

// Long past the moment the progress line would have shown.
void past_the_quiet_start() { std::this_thread::sleep_for(std::chrono::seconds(2)); }

TEST(InventoryProgress, NeitherOverTheShellsLineFromTheBackgroundNorOnADumbTerminal) {
  if (!testing_support::tmux_available()) GTEST_SKIP() << "tmux is missing";
  struct Case {
    const char* what;
    std::string command;  // run with b held up
    std::string typed;    // what the user types meanwhile
  };
  const Case cases[] = {
      {"in the background",
       kCompanion + " inventory --json --lock-wait 3600 a b c > out.json &", "echo typed"},
      {"TERM=dumb",
       "TERM=dumb " + kCompanion + " inventory --json --lock-wait 3600 a b c > out.json", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir, server;
    make_estate(dir, {"b"});
    testing_support::FirstByteWriteLock held(dir.file("b/FIRMAS.FPT"));
    ASSERT_TRUE(held.locked());
    testing_support::TmuxSession pane(server);
    ASSERT_NO_FATAL_FAILURE(start_shell(pane, dir));
    pane.send_keys(shell_quoted(c.command) + " Enter");
    // a is written: b is being read, and waits.
    ASSERT_TRUE(eventually([&] {
      std::error_code error;
      return std::filesystem::file_size(dir.file("out.json"), error) > 0 && !error;
    })) << pane.capture();
    if (!c.typed.empty()) pane.send_keys(shell_quoted(c.typed));
    past_the_quiet_start();
    const std::string shown = pane.capture();
    EXPECT_EQ(shown.find("inventory:"), std::string::npos) << shown;
    if (!c.typed.empty()) {
      EXPECT_NE(shown.find("$ " + c.typed), std::string::npos) << shown;
    }
  }
}

// Lines that go to a file leave the progress line where it is: it is taken
// away once, at the end.
TEST(InventoryProgress, StaysUpWhileTheLinesGoToAFile) {
  if (!testing_support::tmux_available()) GTEST_SKIP() << "tmux is missing";
  for (const char* form : {"csv", "json"}) {
    SCOPED_TRACE(form);
    TempDir dir, server;
    make_estate(dir, {"a", "b"});
    using testing_support::FirstByteWriteLock;
    auto held_a = std::make_unique<FirstByteWriteLock>(dir.file("a/FIRMAS.FPT"));
    auto held_b = std::make_unique<FirstByteWriteLock>(dir.file("b/FIRMAS.FPT"));
    ASSERT_TRUE(held_a->locked() && held_b->locked());
    testing_support::TmuxSession pane(server);
    ASSERT_NO_FATAL_FAILURE(start_shell(pane, dir));
    pane.log_output(dir.file("pane.log"));
    pane.send_keys(shell_quoted(kCompanion + " inventory --jobs 1 --lock-wait 3600 --format " +
                                form + " a b c > out") +
                   " Enter");
    ASSERT_TRUE(eventually([&] {
      return pane.capture().find("inventory: 0 read; reading a") != std::string::npos;
    })) << pane.capture();
    held_a.reset();
    // a's line is written, and the line goes on while b is read.
    ASSERT_TRUE(eventually([&] {
      return pane.capture().find("inventory: 1 read; reading b") != std::string::npos;
    })) << pane.capture();
    held_b.reset();
    ASSERT_TRUE(eventually([&] { return rows_shown(pane).back() == "$"; })) << pane.capture();

    // Every erase but the last one draws the line again at once.
    const std::string log = testing_support::read_file(dir.file("pane.log"));
    const std::string erase = "\r\x1b[K";
    std::size_t bare = 0;
    for (std::size_t at = log.find(erase); at != std::string::npos; at = log.find(erase, at + 1)) {
      if (log.compare(at + erase.size(), 10, "inventory:") != 0) ++bare;
    }
    EXPECT_EQ(bare, 1u) << ::testing::PrintToString(log);
  }
}

}  // namespace
