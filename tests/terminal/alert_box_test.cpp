// The alert box of the report's run-time errors in a real terminal: tmux,
// 80 x 25, UTF-8; the program as built, with keys typed into the pane.
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/test_support.h"
#include "support/tmux_session.h"
#include "tools/companies_table.h"
#include "tools/control_file.h"
#include "tools/control_values.h"

namespace {

using testing_support::eventually;
using testing_support::lines_of;
using testing_support::shell_quoted;
using testing_support::TempDir;

// The test's tmux session, read row by row.
class Pane : public testing_support::TmuxSession {
 public:
  using TmuxSession::TmuxSession;
  // The 25 rows, trailing blanks cut.
  std::vector<std::string> rows() {
    std::vector<std::string> r = lines_of(capture());
    r.resize(25);
    return r;
  }
  // One row with its colour escapes.
  std::string coloured_row(int row) {
    return lines_of(capture_coloured()).at(static_cast<std::size_t>(row));
  }
};

// Box drawing in UTF-8, as the terminal shows the code-page-850 frame.
const std::string kTopLeft = "\xE2\x94\x8C", kTopRight = "\xE2\x94\x90";
const std::string kBottomLeft = "\xE2\x94\x94", kBottomRight = "\xE2\x94\x98";
const std::string kVertical = "\xE2\x94\x82";

std::string times(const std::string& piece, int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += piece;
  return text;
}

std::string boxed(const std::string& inside) {
  return std::string(14, ' ') + kVertical + inside + kVertical;
}

// The box of the missing NUMEMP, rows 9 to 14, columns 14 to 65.
const std::vector<std::string> kNumempBox = {
    std::string(14, ' ') + kTopLeft + times("\xE2\x94\x80", 50) + kTopRight,
    boxed(" Error BASE/1003  Variable does not exist: NUMEMP "),
    boxed(std::string(19, ' ') + "Arguments: ()" + std::string(18, ' ')),
    boxed(std::string(50, ' ')),
    boxed(std::string(18, ' ') + "Quit    Retry" + std::string(19, ' ')),
    std::string(14, ' ') + kBottomLeft + times("\xE2\x94\x80", 50) + kBottomRight,
};

void write_control(const TempDir& dir, const std::vector<std::string>& assignments) {
  tools::WriteRequest request;
  request.path = dir.file("CONTROLE.OVL");
  for (const std::string& text : assignments) {
    request.variables.push_back(tools::parse_assignment(text, 10));
  }
  tools::scramble_texts(request.variables);
  tools::write_control_file(request);
}

// Runs the report in the pane; its exit code lands in the file "rc".
void start_report(Pane& pane, const TempDir& dir) {
  pane.start("cd " + shell_quoted(dir.path().string()) + " && " +
             shell_quoted(QM_BINARY_DIR "/quillmark") +
             "; echo $? > rc.tmp; mv rc.tmp rc; sleep 60");
}

bool shows_box(Pane& pane, const std::vector<std::string>& box, int top) {
  std::vector<std::string> rows = pane.rows();
  for (std::size_t i = 0; i < box.size(); ++i) {
    if (rows[static_cast<std::size_t>(top) + i] != box[i]) return false;
  }
  return true;
}

// Which button the highlight (blue background) is on, from the colour
// escapes of the button row.
std::string highlighted(Pane& pane) {
  std::string row = pane.coloured_row(13);
  bool quit = row.find("44m Quit ") != std::string::npos;
  bool retry = row.find("44m Retry ") != std::string::npos;
  if (quit == retry) return "?";
  return quit ? "Quit" : "Retry";
}

TEST(AlertBoxInTmux, MissingNumempBoxKeysAndQuit) {
  if (!testing_support::tmux_available()) GTEST_SKIP() << "tmux is missing";
  TempDir dir;
  write_control(dir, {"NVERSAO1=1.0"});
  Pane pane(dir);
  start_report(pane, dir);

  ASSERT_TRUE(eventually([&] { return shows_box(pane, kNumempBox, 9); }))
      << ::testing::PrintToString(pane.rows());
  std::vector<std::string> rows = pane.rows();
  for (int row : {0, 8, 15, 24}) EXPECT_EQ(rows[static_cast<std::size_t>(row)], "") << row;
  EXPECT_EQ(pane.show("#{cursor_flag}"), "0\n");
  // The box in bright white on red, the highlighted choice on blue.
  EXPECT_NE(pane.coloured_row(10).find("41m"), std::string::npos);
  EXPECT_EQ(highlighted(pane), "Quit");

  // Arrows and Tab move the highlight round.
  const std::pair<const char*, const char*> moves[] = {
      {"Right", "Retry"}, {"Right", "Quit"}, {"Left", "Retry"},
      {"Tab", "Quit"},    {"Tab", "Retry"},  {"BTab", "Quit"},
  };
  for (const auto& [key, expected] : moves) {
    pane.send_keys(key);
    EXPECT_TRUE(eventually([&] { return highlighted(pane) == expected; }))
        << key << " -> " << highlighted(pane);
  }

  // Esc: the same alert again, the highlight back on its first choice.
  pane.send_keys("Right");
  ASSERT_TRUE(eventually([&] { return highlighted(pane) == "Retry"; }));
  pane.send_keys("Escape");
  EXPECT_TRUE(eventually([&] { return highlighted(pane) == "Quit"; }));
  EXPECT_TRUE(shows_box(pane, kNumempBox, 9));

  // "r" retries: NUMEMP is still missing, so the alert comes back.
  pane.send_keys("Right");
  ASSERT_TRUE(eventually([&] { return highlighted(pane) == "Retry"; }));
  pane.send_keys("r");
  EXPECT_TRUE(eventually([&] { return highlighted(pane) == "Quit"; }));

  // A click between the buttons does nothing, so the Enter after it takes
  // "Retry" and the alert comes back on "Quit". Had the click been taken
  // for a key (Esc brings the alert back on "Quit"), that Enter would have
  // quit, and the highlight could move no more.
  pane.send_keys("Right");
  ASSERT_TRUE(eventually([&] { return highlighted(pane) == "Retry"; }));
  pane.send_keys("-l \"$(printf '\\033[<0;39;14M')\"");
  pane.send_keys("Enter");
  ASSERT_TRUE(eventually([&] { return highlighted(pane) == "Quit"; }));
  pane.send_keys("Right");
  ASSERT_TRUE(eventually([&] { return highlighted(pane) == "Retry"; }));
  EXPECT_FALSE(std::filesystem::exists(dir.file("rc")));
  // A click on the text of "Retry" (row 13, columns 41 to 45) retries.
  pane.send_keys("-l \"$(printf '\\033[<0;43;14M')\"");
  EXPECT_TRUE(eventually([&] { return highlighted(pane) == "Quit"; }));
  EXPECT_FALSE(std::filesystem::exists(dir.file("rc")));

  // "q": the screen as it was (blank after the report's clear), then the
  // error lines; exit code 1; the log's screen dump shows the same.
  pane.send_keys("q");
  ASSERT_TRUE(eventually([&] { return std::filesystem::exists(dir.file("rc")); }));
  std::vector<std::string> expected(25);
  expected[1] = "Error BASE/1003  Variable does not exist: NUMEMP Arguments: ()";
  expected[3] = "Error at ...: MAIN(16) in Module: quillmark";
  EXPECT_EQ(pane.rows(), expected);
  EXPECT_EQ(testing_support::read_file(dir.file("rc")), "1\n");

  std::string log = testing_support::read_file(dir.file("error.log"));
  std::string dump = "+" + std::string(80, '-') + "+\r\n|" + std::string(80, ' ') + "|\r\n|" +
                     expected[1] + std::string(80 - expected[1].size(), ' ') + "|\r\n|" +
                     std::string(80, ' ') + "|\r\n|" + expected[3] +
                     std::string(80 - expected[3].size(), ' ') + "|\r\n";
  EXPECT_NE(log.find(dump), std::string::npos);
  EXPECT_EQ(log.find("\xDA"), std::string::npos);  // no trace of the box
}

TEST(AlertBoxInTmux, WhatTheBoxCoveredComesBack) {
  if (!testing_support::tmux_available()) GTEST_SKIP() << "tmux is missing";
  TempDir dir;
  // The number of users is not a text: LESENHA fails on row 10, under the box.
  write_control(dir, {"NUMEMP=5", "NOMEMP1001=ACME LTDA", "NVERSAO1=1.0", "NO_HD=12345",
                      "NO_US1:N=1111"});
  tools::CompaniesRequest table;
  table.path = dir.file("FIRMAS.DAT");
  table.companies = {{"ALFA", "RECIFE"}, {"BETA", "NATAL"}};
  table.last_update = {2024, 5, 17};
  tools::write_companies_table(table);
  Pane pane(dir);
  start_report(pane, dir);

  ASSERT_TRUE(eventually([&] { return pane.rows()[9].find(kTopLeft) != std::string::npos; }))
      << ::testing::PrintToString(pane.rows());
  EXPECT_NE(pane.rows()[10].find(kVertical), std::string::npos);
  pane.send_keys("q");
  ASSERT_TRUE(eventually([&] { return std::filesystem::exists(dir.file("rc")); }));

  const std::string message =
      "Error BASE/1111  Argument error: text_length Arguments: ( [ 1] = Type: N Val: 1111)";
  std::vector<std::string> expected = {
      "",
      "Numero de Empresas:5",
      "",
      "Numero de Empresas cadastradas:    2",
      "",
      "Empresa:ACME LTDA",
      "Copia: 1.0",
      "",
      "Numero do HD:12345",
      "",
      "Numero de Uus\xC3\xA1rio:",
      message.substr(0, 80),
      message.substr(80),
      "",
      "Error at ...: text_length(0) in Module: runtime",
      "Called from : LESENHA(50) in Module: quillmark",
      "Called from : MAIN(40) in Module: quillmark",
  };
  expected.resize(25);
  EXPECT_EQ(pane.rows(), expected);
  EXPECT_EQ(testing_support::read_file(dir.file("rc")), "1\n");
}

}  // namespace
