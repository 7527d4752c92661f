// The alert box of the report's run-time errors in a real terminal: tmux,
// 80 x 25, UTF-8; the program as built, with keys typed into the pane.
#include <signal.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/control_fixture.h"
#include "support/test_support.h"
#include "support/tmux_session.h"
#include "tools/companies/companies_table.h"

namespace {

using testing_support::eventually;
using testing_support::lines_of;
using testing_support::shell_quoted;
using testing_support::TempDir;
using testing_support::write_control;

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

// Runs the report in the pane, `before` its command (a variable to set, a
// command to run first) and `after` it (a redirection); its exit code
// lands in the file "rc".
void start_report(Pane& pane, const TempDir& dir, const std::string& before = "",
                  const std::string& after = "") {
  pane.start("cd " + shell_quoted(dir.path().string()) + " && " + before +
             shell_quoted(QM_BINARY_DIR "/quillmark") + after +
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

// Answers the alert with "q", and waits for the report to end with status 1.
void quit(Pane& pane, const TempDir& dir) {
  pane.send_keys("q");
  ASSERT_TRUE(eventually([&] { return std::filesystem::exists(dir.file("rc")); }));
  EXPECT_EQ(testing_support::read_file(dir.file("rc")), "1\n");
}

// The report on a control file without NUMEMP, up to its alert box.
void show_numemp_box(Pane& pane, const TempDir& dir) {
  write_control(dir, {"NVERSAO1=1.0"});
  start_report(pane, dir);
  ASSERT_TRUE(eventually([&] { return shows_box(pane, kNumempBox, 9); }))
      << ::testing::PrintToString(pane.rows());
}

TEST(AlertBoxInTmux, MissingNumempBoxKeysAndQuit) {
  if (!testing_support::tmux_available()) GTEST_SKIP() << "tmux is missing";
  TempDir dir;
  Pane pane(dir);
  ASSERT_NO_FATAL_FAILURE(show_numemp_box(pane, dir));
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

// A log that cannot be written is told on standard error once the screen
// is given back: below the error lines, where the screen does not draw
// over it.
TEST(AlertBoxInTmux, ALogThatCannotBeWrittenIsToldBelowTheScreen) {
  if (!testing_support::tmux_available()) GTEST_SKIP() << "tmux is missing";
  TempDir dir;
  std::filesystem::create_directory(dir.file("error.log"));
  Pane pane(dir);
  ASSERT_NO_FATAL_FAILURE(show_numemp_box(pane, dir));
  pane.send_keys("q");
  ASSERT_TRUE(eventually([&] { return std::filesystem::exists(dir.file("rc")); }));
  std::vector<std::string> expected(25);
  expected[1] = "Error BASE/1003  Variable does not exist: NUMEMP Arguments: ()";
  expected[3] = "Error at ...: MAIN(16) in Module: quillmark";
  expected[4] = "quillmark: error.log could not be written: permission denied (DOS Error 5)";
  EXPECT_EQ(pane.rows(), expected);
  EXPECT_EQ(testing_support::read_file(dir.file("rc")), "1\n");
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
  // A window that shrinks and grows back loses none of the report.
  pane.resize(20, 6);
  ASSERT_TRUE(eventually([&] {
    return pane.rows()[0] == "  " + kTopLeft + times("\xE2\x94\x80", 14) + kTopRight;
  })) << ::testing::PrintToString(pane.rows());
  pane.resize(80, 25);
  ASSERT_TRUE(eventually([&] {
    return pane.rows()[9].find(kTopLeft) != std::string::npos &&
           pane.rows()[1] == "Numero de Empresas:5";
  })) << ::testing::PrintToString(pane.rows());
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

// Whether `text` shows in reverse video in a row captured with its
// escapes: the SGR sequences before it are followed, 7 switching reverse
// video on, 0 and 27 off.
bool reversed_at(const std::string& coloured_row, const std::string& text) {
  const std::size_t end = coloured_row.find(text);
  bool reversed = false;
  for (std::size_t at = coloured_row.find("\x1b["); at < end;
       at = coloured_row.find("\x1b[", at + 1)) {
    std::istringstream parameters(coloured_row.substr(at + 2, coloured_row.find('m', at) - at - 2));
    for (std::string part; std::getline(parameters, part, ';');) {
      if (part == "7") reversed = true;
      if (part == "0" || part == "27") reversed = false;
    }
  }
  return reversed;
}

// Without colours the box shows in reverse video and its highlighted
// choice as plain text, which sets it apart; no cell has a colour.
TEST(AlertBoxInTmux, WithoutColoursTheBoxIsInReverseVideo) {
  if (!testing_support::tmux_available()) GTEST_SKIP() << "tmux is missing";
  TempDir dir;
  write_control(dir, {"NVERSAO1=1.0"});
  Pane pane(dir);
  start_report(pane, dir, "NO_COLOR=1 ");
  ASSERT_TRUE(eventually([&] { return shows_box(pane, kNumempBox, 9); }))
      << ::testing::PrintToString(pane.rows());
  const std::string screen = pane.capture_coloured();
  for (const char* colour : {"[41m", "[44m", "[97m", ";41m", ";44m", ";97m"}) {
    EXPECT_EQ(screen.find(colour), std::string::npos) << colour;
  }
  EXPECT_TRUE(reversed_at(pane.coloured_row(10), "Error BASE/1003"));
  EXPECT_FALSE(reversed_at(pane.coloured_row(13), "Quit"));
  EXPECT_TRUE(reversed_at(pane.coloured_row(13), "Retry"));
  pane.send_keys("Right");
  EXPECT_TRUE(eventually([&] { return !reversed_at(pane.coloured_row(13), "Retry"); }));
  EXPECT_TRUE(reversed_at(pane.coloured_row(13), "Quit"));
  pane.send_keys("q");
  ASSERT_TRUE(eventually([&] { return std::filesystem::exists(dir.file("rc")); }));
}

// An interactive shell with job control in the pane, its prompt "$ ".
void start_shell(Pane& pane, const TempDir& dir) {
  pane.start("cd " + shell_quoted(dir.path().string()) +
             " && PS1='$ ' exec bash --norc --noprofile -i");
  ASSERT_TRUE(eventually([&] { return pane.capture().find("$") != std::string::npos; }))
      << pane.capture();
}

// Types a command line into the shell of the pane.
void type_line(Pane& pane, const std::string& line) {
  pane.send_keys("-l " + shell_quoted(line));
  pane.send_keys("Enter");
}

// The report started from the shell in the foreground, `environment`
// (NAME=VALUE ...) added; its process id lands in "pid". Whether its alert
// is shown is the caller's to wait for.
std::string run_report_from_shell(Pane& pane, const TempDir& dir,
                                  const std::string& environment = "") {
  type_line(pane, environment + " sh -c 'echo $$ > pid.tmp; mv pid.tmp pid; exec " QM_BINARY_DIR
                                "/quillmark'");
  EXPECT_TRUE(eventually([&] { return std::filesystem::exists(dir.file("pid")); }));
  return lines_of(testing_support::read_file(dir.file("pid"))).at(0);
}

// Stops the process as a Ctrl+Z would, and waits for the shell to say so.
void stop(Pane& pane, const std::string& pid) {
  ASSERT_EQ(::kill(std::stoi(pid), SIGTSTP), 0);
  ASSERT_TRUE(eventually([&] { return pane.capture().find("Stopped") != std::string::npos; }))
      << pane.capture();
}

// The modes of the pane's terminal, as stty shows them from outside.
std::string terminal_modes(Pane& pane) {
  std::string tty = lines_of(pane.show("#{pane_tty}")).at(0);
  return testing_support::command_output("stty -a -F " + shell_quoted(tty));
}

// Whether the program in the pane waits for a key: its terminal in raw mode.
bool reads_keys(Pane& pane) { return terminal_modes(pane).find(" -icanon") != std::string::npos; }

std::vector<std::string> blank_but_the_box() {
  std::vector<std::string> rows(25);
  for (std::size_t i = 0; i < kNumempBox.size(); ++i) rows[9 + i] = kNumempBox[i];
  return rows;
}

TEST(AlertBoxInTmux, GivesTheTerminalBackOnStopAndTakesItAgainOnContinue) {
  if (!testing_support::tmux_available()) GTEST_SKIP() << "tmux is missing";
  TempDir dir;
  write_control(dir, {"NVERSAO1=1.0"});
  Pane pane(dir);
  start_shell(pane, dir);
  const std::string pid = run_report_from_shell(pane, dir);
  ASSERT_TRUE(eventually([&] { return shows_box(pane, kNumempBox, 9); }))
      << ::testing::PrintToString(pane.rows());
  ASSERT_EQ(pane.show("#{cursor_flag} #{mouse_standard_flag} #{mouse_sgr_flag}"), "0 1 1\n");
  EXPECT_NE(terminal_modes(pane).find(" -icanon"), std::string::npos);

  stop(pane, pid);
  // The shell has the cursor and no mouse reports, and its commands the
  // line mode.
  EXPECT_EQ(pane.show("#{cursor_flag} #{mouse_standard_flag} #{mouse_sgr_flag}"), "1 0 0\n");
  type_line(pane, "stty -a > modes.tmp; mv modes.tmp modes");
  ASSERT_TRUE(eventually([&] { return std::filesystem::exists(dir.file("modes")); }));
  const std::string shell_modes = testing_support::read_file(dir.file("modes"));
  EXPECT_NE(shell_modes.find(" icanon"), std::string::npos) << shell_modes;
  EXPECT_NE(shell_modes.find(" echo "), std::string::npos) << shell_modes;

  // Back in the foreground: the whole screen drawn again over what the
  // shell wrote, keys in raw mode, the cursor hidden, mouse reports on.
  type_line(pane, "fg; echo $? > rc.tmp; mv rc.tmp rc");
  EXPECT_TRUE(eventually([&] { return pane.rows() == blank_but_the_box(); }))
      << ::testing::PrintToString(pane.rows());
  EXPECT_TRUE(eventually([&] {
    return pane.show("#{cursor_flag} #{mouse_standard_flag} #{mouse_sgr_flag}") == "0 1 1\n";
  }));
  EXPECT_NE(terminal_modes(pane).find(" -icanon"), std::string::npos);
  EXPECT_EQ(highlighted(pane), "Quit");
  pane.send_keys("Right");
  EXPECT_TRUE(eventually([&] { return highlighted(pane) == "Retry"; }));
  ASSERT_NO_FATAL_FAILURE(quit(pane, dir));
}

// Ctrl+Z at the alert: raw mode keeps the terminal from sending the stop
// signal, so the program stops itself as job control would have, and
// takes the terminal again after "fg". A terminal that had no stop
// character before gets Ctrl+Z as a key like any other.
TEST(AlertBoxInTmux, CtrlZStopsTheProgramWhereTheTerminalHadJobControl) {
  if (!testing_support::tmux_available()) GTEST_SKIP() << "tmux is missing";
  TempDir dir;
  write_control(dir, {"NVERSAO1=1.0"});
  Pane pane(dir);
  start_shell(pane, dir);

  type_line(pane, "stty susp undef");
  run_report_from_shell(pane, dir);
  ASSERT_TRUE(eventually([&] { return shows_box(pane, kNumempBox, 9); }))
      << ::testing::PrintToString(pane.rows());
  pane.send_keys("C-z");
  pane.send_keys("Right");
  // The key after Ctrl+Z was read: the program did not stop.
  EXPECT_TRUE(eventually([&] { return highlighted(pane) == "Retry"; }));
  EXPECT_EQ(pane.capture().find("Stopped"), std::string::npos);
  pane.send_keys("q");
  std::filesystem::remove(dir.file("pid"));

  type_line(pane, "clear; stty susp ^Z");
  run_report_from_shell(pane, dir);
  ASSERT_TRUE(eventually([&] { return shows_box(pane, kNumempBox, 9); }))
      << ::testing::PrintToString(pane.rows());
  pane.send_keys("C-z");
  ASSERT_TRUE(eventually([&] { return pane.capture().find("Stopped") != std::string::npos; }))
      << pane.capture();
  // Given back as for the signal: the shell has the cursor, no mouse reports.
  EXPECT_EQ(pane.show("#{cursor_flag} #{mouse_standard_flag} #{mouse_sgr_flag}"), "1 0 0\n");
  type_line(pane, "fg; echo $? > rc.tmp; mv rc.tmp rc");
  EXPECT_TRUE(eventually([&] { return pane.rows() == blank_but_the_box(); }))
      << ::testing::PrintToString(pane.rows());
  EXPECT_TRUE(eventually([&] { return reads_keys(pane); }));
  ASSERT_NO_FATAL_FAILURE(quit(pane, dir));
}

// The report as the terminal's own command, started by "sh -c": no shell
// has job control over it, so the system discards the stop. Ctrl+Z then
// stops nothing, and the alert goes on taking its keys.
TEST(AlertBoxInTmux, CtrlZWithoutJobControlStopsNothingAndTheKeysGoOn) {
  if (!testing_support::tmux_available()) GTEST_SKIP() << "tmux is missing";
  TempDir dir;
  Pane pane(dir);
  ASSERT_NO_FATAL_FAILURE(show_numemp_box(pane, dir));
  pane.send_keys("C-z");
  pane.send_keys("Right");
  EXPECT_TRUE(eventually([&] { return highlighted(pane) == "Retry"; }))
      << ::testing::PrintToString(pane.rows());
  EXPECT_TRUE(eventually([&] { return reads_keys(pane); }));
  EXPECT_TRUE(eventually([&] { return pane.rows() == blank_but_the_box(); }))
      << ::testing::PrintToString(pane.rows());
  ASSERT_NO_FATAL_FAILURE(quit(pane, dir));
}

// The window shrinks to 20 x 6 while the alert waits: the box is laid out
// for that window, as if the program had started in it, and its keys
// answer it there; back at 80 x 25 the box is whole again, the highlight
// where it was.
TEST(AlertBoxInTmux, LaysTheAlertOutAgainWhenTheWindowChangesSize) {
  if (!testing_support::tmux_available()) GTEST_SKIP() << "tmux is missing";
  TempDir dir;
  Pane pane(dir);
  ASSERT_NO_FATAL_FAILURE(show_numemp_box(pane, dir));

  pane.resize(20, 6);
  const std::string side = times("\xE2\x94\x80", 18);
  const std::vector<std::string> small_box = {
      kTopLeft + side + kTopRight,
      kVertical + "       Error      " + kVertical,
      kVertical + "    BASE/1003     " + kVertical,
      kVertical + std::string(18, ' ') + kVertical,
      kVertical + "   Quit    Retry  " + kVertical,
      kBottomLeft + side + kBottomRight,
  };
  ASSERT_TRUE(eventually([&] { return lines_of(pane.capture()) == small_box; }))
      << ::testing::PrintToString(lines_of(pane.capture()));
  pane.send_keys("Right");
  EXPECT_TRUE(eventually([&] {
    return pane.coloured_row(4).find("44m Retry ") != std::string::npos;
  })) << pane.coloured_row(4);

  pane.resize(80, 25);
  EXPECT_TRUE(eventually([&] { return pane.rows() == blank_but_the_box(); }))
      << ::testing::PrintToString(pane.rows());
  EXPECT_EQ(highlighted(pane), "Retry");
  ASSERT_NO_FATAL_FAILURE(quit(pane, dir));
}

// In a window of one column the alert asks on a line, and the keys that
// answer the box answer it there too: q, Enter and Space take Quit.
TEST(AlertBoxInTmux, TheUsualKeysAnswerTheAlertInAWindowOfOneColumn) {
  if (!testing_support::tmux_available()) GTEST_SKIP() << "tmux is missing";
  for (const char* answer : {"q", "Enter", "Space"}) {
    SCOPED_TRACE(answer);
    TempDir dir;
    write_control(dir, {"NVERSAO1=1.0"});
    Pane pane(dir);
    // The program starts once the window is one column wide.
    start_report(pane, dir, "while [ ! -e go ]; do sleep 0.05; done; ");
    pane.resize(1, 25);
    testing_support::write_file(dir.file("go"), "");
    ASSERT_TRUE(eventually([&] { return reads_keys(pane); }))
        << pane.capture();
    pane.send_keys(answer);
    ASSERT_TRUE(eventually([&] { return std::filesystem::exists(dir.file("rc")); }))
        << pane.capture();
    EXPECT_EQ(testing_support::read_file(dir.file("rc")), "1\n");
    EXPECT_TRUE(std::filesystem::exists(dir.file("error.log")));
  }
}

// Standard output into a file at a terminal: the question on a line is
// asked at the terminal, and answered there; the file gets the report's
// lines without it. Without a controlling terminal (setsid) nobody can be
// asked, and nothing waits: the first choice is taken at once, as without
// a keyboard, and the question stays in the output.
TEST(AlertBoxInTmux, TheQuestionGoesToTheTerminalWhenTheOutputGoesElsewhere) {
  if (!testing_support::tmux_available()) GTEST_SKIP() << "tmux is missing";
  const std::string message = "Error BASE/1003  Variable does not exist: NUMEMP Arguments: ()";
  const std::string lines = "\n" + message + "\n\nError at ...: MAIN(16) in Module: quillmark\n";
  TempDir dir;
  write_control(dir, {"NVERSAO1=1.0"});
  Pane pane(dir);
  start_report(pane, dir, "", " > report.txt");
  ASSERT_TRUE(eventually([&] { return pane.rows()[0] == message + " (Quit, Retry)"; }))
      << ::testing::PrintToString(pane.rows());
  EXPECT_FALSE(std::filesystem::exists(dir.file("rc")));
  ASSERT_NO_FATAL_FAILURE(quit(pane, dir));
  EXPECT_EQ(pane.rows()[0], message + " (Quit, Retry) q");
  EXPECT_EQ(pane.show("#{cursor_y} #{cursor_x}"), "1 0\n");
  EXPECT_EQ(testing_support::read_file(dir.file("report.txt")), lines);

  TempDir alone;
  write_control(alone, {"NVERSAO1=1.0"});
  Pane detached(alone);
  start_report(detached, alone, "setsid -w ", " > report.txt");
  ASSERT_TRUE(eventually([&] { return std::filesystem::exists(alone.file("rc")); }))
      << ::testing::PrintToString(detached.rows());
  EXPECT_EQ(testing_support::read_file(alone.file("rc")), "1\n");
  EXPECT_EQ(testing_support::read_file(alone.file("report.txt")),
            message + " (Quit, Retry) " + lines);
}

// The alert on a line of text reads its keys in raw mode as well: the stop
// gives the line mode back, and the continue takes raw mode again.
TEST(AlertBoxInTmux, TheAlertOnALineTakesItsKeysAgainAfterAStop) {
  if (!testing_support::tmux_available()) GTEST_SKIP() << "tmux is missing";
  TempDir dir;
  write_control(dir, {"NVERSAO1=1.0"});
  Pane pane(dir);
  start_shell(pane, dir);
  const std::string pid = run_report_from_shell(pane, dir, "TERM=dumb");
  ASSERT_TRUE(eventually([&] {
    return pane.capture().find("(Quit, Retry)") != std::string::npos &&
           terminal_modes(pane).find(" -icanon") != std::string::npos;
  })) << pane.capture();
  stop(pane, pid);
  type_line(pane, "fg; echo $? > rc.tmp; mv rc.tmp rc");
  EXPECT_TRUE(eventually([&] { return reads_keys(pane); }));
  ASSERT_NO_FATAL_FAILURE(quit(pane, dir));
}

// A terminal that takes no control sequences gets the alert on a line of
// text, as a pipe would.
TEST(AlertBoxInTmux, AsksOnALineWhereTheTerminalTakesNoSequences) {
  if (!testing_support::tmux_available()) GTEST_SKIP() << "tmux is missing";
  for (const char* term : {"TERM=dumb", "-u TERM", "TERM="}) {
    SCOPED_TRACE(term);
    TempDir dir;
    write_control(dir, {"NVERSAO1=1.0"});
    Pane pane(dir);
    start_report(pane, dir, std::string("env ") + term + " ");
    ASSERT_TRUE(eventually([&] {
      return pane.capture().find("Variable does not exist: NUMEMP") != std::string::npos;
    })) << pane.capture();
    EXPECT_NE(pane.capture().find("(Quit, Retry)"), std::string::npos) << pane.capture();
    EXPECT_EQ(pane.show("#{cursor_flag} #{mouse_standard_flag} #{mouse_sgr_flag}"), "1 0 0\n");
    ASSERT_NO_FATAL_FAILURE(quit(pane, dir));
  }
}

}  // namespace
