// Ctrl-C while the inventory shows its progress line in a real terminal:
// the run ends with every reader, the line is taken away, so the shell's
// prompt comes back on a clean line, and the output holds whole lines only.
#include <filesystem>
#include <string>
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

TEST(InventoryInterrupt, CtrlCErasesTheProgressLineAndLeavesWholeLines) {
  if (!testing_support::tmux_available()) GTEST_SKIP() << "tmux is missing";
  for (const char* jobs : {"1", "4"}) {
    SCOPED_TRACE(std::string("--jobs ") + jobs);
    TempDir dir, server;
    for (const char* name : {"a", "b", "c"}) {
      make_control_file(dir.file(name));
      if (std::string(name) == "b") {
        testing_support::write_memo_companies(dir.file(name));
      } else {
        run_companion({"companies", "FIRMAS.DAT", "A", "B"}, dir.file(name));
      }
    }
    // b's reader waits for the lock: a is shown, and the progress line
    // tells that b is being read.
    testing_support::FirstByteWriteLock held(dir.file("b/FIRMAS.FPT"));
    ASSERT_TRUE(held.locked());

    testing_support::TmuxSession pane(server, std::string("interrupt") + jobs);
    pane.start("cd " + shell_quoted(dir.path().string()) +
               " && PS1='$ ' exec bash --norc --noprofile -i");
    ASSERT_TRUE(eventually([&] { return rows_shown(pane) == std::vector<std::string>{"$"}; }))
        << pane.capture();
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

}  // namespace
