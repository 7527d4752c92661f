// Run-time errors of the report, end to end: the program as built, in a
// temporary installation, on the stream console (standard output a pipe,
// standard input /dev/null, so every alert takes its first choice, "Quit").
#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "support/small_file_system.h"
#include "support/control_fixture.h"
#include "support/test_support.h"
#include "tools/companies/companies_table.h"

// POSIX leaves the declaration of this variable to the program that uses it.
extern char** environ;

namespace {

using testing_support::TempDir;
using testing_support::write_control;

// Serves as the group number as well as the user number.
constexpr uid_t kNobody = 65534;

struct Outcome {
  std::string out;
  std::string err;
  // Stays -1 when the pipes cannot be made, and is also the result for a program ended by a
  // signal.
  int code = -1;
};

struct RunOptions {
  std::vector<std::string> arguments;
  std::vector<std::string> environment;  // NAME=VALUE, beside the inherited ones
  // Works only when the tests run as root, since dropping the groups needs that right.
  bool as_nobody = false;
  std::string program = QM_BINARY_DIR "/quillmark";
  std::vector<std::pair<int, rlim_t>> limits;  // resource limits of the run (setrlimit)
};

// Takes the identity of the user nobody; false when that fails.
bool become_nobody() {
  // The order is forced: once the user is changed, the process no longer has the right to change
  // its groups.
  return ::setgroups(0, nullptr) == 0 && ::setgid(kNobody) == 0 && ::setuid(kNobody) == 0;
}

// Whether the user nobody can enter `dir` and run `program` there: a child
// process takes that identity and tries.
bool nobody_can_run(const std::string& dir, const std::string& program) {
  // The identity cannot be taken back, so a child gives it up and the test process keeps its own.
  const pid_t child = ::fork();
  if (child == 0) {
    // The directory is entered first and the program is checked from there, as in the real run.
    // The answer travels back as the exit code, 0 for yes.
    const bool can = become_nobody() && ::chdir(dir.c_str()) == 0 &&
                     ::access(program.c_str(), X_OK) == 0;
    ::_exit(can ? 0 : 1);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  // A child ended by a signal counts as a no.
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// A copy of the program that another user can run: the build tree may lie
// under a directory only its owner can enter.
class ProgramCopy {
 public:
  ProgramCopy() {
    std::filesystem::copy_file(QM_BINARY_DIR "/quillmark", path());
    // Opens the temporary directory itself to others; without this the copy could not be reached,
    // whatever its own mode.
    std::filesystem::permissions(place_.path(), std::filesystem::perms(0755));
  }
  std::string path() const { return place_.file("quillmark"); }

 private:
  // The copy lives as long as this directory, so the object has to outlast the run that uses it.
  TempDir place_;
};

// Reads until end of file, which on a pipe comes only when the last write end is closed, or until
// a read fails.
std::string read_all(int fd) {
  std::string text;
  char buffer[4096];
  ssize_t n;
  while ((n = ::read(fd, buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<std::size_t>(n));
  return text;
}

// The program in `dir`; the runtime-switch variables and the locale's are
// not inherited, so it runs in the C locale unless the options name one.
Outcome run_quillmark(const TempDir& dir, const RunOptions& options = {}) {
  const std::string& program = options.program;
  std::vector<std::string> env_text;
  for (char** e = environ; *e != nullptr; ++e) {
    std::string entry = *e;
    // These are tests for a prefix. "LC_" has no equals sign, so it drops the whole family, LC_ALL
    // and LC_CTYPE among them.
    if (entry.rfind("TESSARA=", 0) == 0 || entry.rfind("MORVANE=", 0) == 0 ||
        entry.rfind("LANG=", 0) == 0 || entry.rfind("LC_", 0) == 0) {
      continue;
    }
    env_text.push_back(entry);
  }
  // Added after the filter, so a run can set one of the dropped names itself.
  for (const std::string& e : options.environment) env_text.push_back(e);
  std::vector<char*> envp;
  // The pointers lead into the strings of env_text, so they are taken only once that list is
  // complete; a later push_back could move the strings. The argument list below follows the same
  // rule.
  for (std::string& e : env_text) envp.push_back(e.data());
  envp.push_back(nullptr);
  // By convention the first argument is the program's own path.
  std::vector<std::string> arg_text{program};
  for (const std::string& a : options.arguments) arg_text.push_back(a);
  std::vector<char*> argv;
  for (std::string& a : arg_text) argv.push_back(a.data());
  argv.push_back(nullptr);

  int out[2], err[2];
  if (::pipe(out) != 0 || ::pipe(err) != 0) return {};
  pid_t child = ::fork();
  if (child == 0) {
    int in = ::open("/dev/null", O_RDONLY);
    ::dup2(in, 0);
    ::dup2(out[1], 1);
    ::dup2(err[1], 2);
    ::close(out[0]);
    ::close(err[0]);
    // The codes 124 to 127 mark a step that failed before the program ran, which keeps them apart
    // from the 0 and 1 the tests expect.
    if (::chdir(dir.path().c_str()) != 0) ::_exit(126);
    if (options.as_nobody && !become_nobody()) ::_exit(125);
    // The limits come last, after the directory and the identity, so that they bear on the program
    // rather than on this preparation.
    for (const auto& [resource, limit] : options.limits) {
      // The soft and the hard limit are set alike, so an unprivileged program cannot raise its
      // own.
      const struct rlimit both {limit, limit};
      if (::setrlimit(resource, &both) != 0) ::_exit(124);
    }
    ::execve(program.c_str(), argv.data(), envp.data());
    ::_exit(127);
  }
  ::close(out[1]);
  ::close(err[1]);
  Outcome outcome;
  // The parent has closed its write ends by now; while it held them, this read would never see the
  // end. Standard output is drained before standard error, which relies on the error text fitting
  // into its pipe.
  outcome.out = read_all(out[0]);
  outcome.err = read_all(err[0]);
  ::close(out[0]);
  ::close(err[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  outcome.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return outcome;
}

void write_companies(const TempDir& dir, int count) {
  tools::CompaniesRequest request;
  // The file name is in upper case although the program's messages call it firmas.dat, so these
  // runs also depend on its finding a file whose letters differ in case.
  request.path = dir.file("FIRMAS.DAT");
  request.companies = {{"ALFA", "RECIFE"}};
  // The number of records asked for is separate from the list of named companies, which has one
  // entry here.
  request.count = static_cast<std::uint32_t>(count);
  request.last_update = {2024, 5, 17};
  tools::write_companies_table(request);
}

const std::vector<std::string> kFullControl = {"NUMEMP=5", "NOMEMP1001=ACME LTDA",
                                               "NVERSAO1=1.0", "NO_HD=12345", "NO_US1=3"};

// The control values with one of them replaced.
std::vector<std::string> control_with(const std::string& assignment) {
  std::vector<std::string> values;
  // An assignment may carry a type, as in "NUMEMP:N=5", so the name ends at the first colon or
  // equals sign. Here that is NUMEMP, which drops "NUMEMP=5" from the full set.
  std::string name = assignment.substr(0, assignment.find_first_of(":="));
  for (const std::string& v : kFullControl) {
    if (v.substr(0, v.find('=')) != name) values.push_back(v);
  }
  // The replacement goes to the end, so the order of the variables changes.
  values.push_back(assignment);
  return values;
}

// What the 80 x 25 screen model holds after this stream output (no line
// in these runs reaches the last column exactly, nor the last row).
std::vector<std::string> screen_of(const std::string& out) {
  std::vector<std::string> rows(25, std::string(80, ' '));
  std::size_t row = 0, column = 0;
  // One byte fills one cell, so a character above 127 takes a single column. A newline goes to the
  // start of the next row: output that begins with one leaves row 0 blank.
  for (char c : out) {
    if (c == '\n') {
      ++row;
      column = 0;
      continue;
    }
    // Output that runs past row 25 throws here instead of being scrolled.
    rows.at(row)[column] = c;
    // A full row wraps at once, so the 81st character of a line lands in the first column of the
    // next row.
    if (++column == 80) {
      ++row;
      column = 0;
    }
  }
  return rows;
}

struct TraceLine {
  std::string routine;
  int line;
  std::string module;
};

struct ErrorBlock {
  std::string subsystem;
  int code;
  // Goes with the alert: when it is set, "Default" is among the choices.
  bool can_default;
  std::string description;
  std::string operation;
  std::string arguments;
  std::string file;
  int dos_error;
  // Innermost routine first, in the order the log prints them.
  std::vector<TraceLine> trace;
  int open_table_recno = 0;  // 0: no table open
};

// The lines of error.log that do not depend on the machine: from the work
// areas to the screen dump.
std::string log_tail(const ErrorBlock& b, const std::string& out) {
  // Builds the expected log from the error's data and from what the run printed, so that a test
  // compares the whole tail at once. The lines end in CR LF, unlike those of the console.
  std::string text;
  auto line = [&](const std::string& l) { text += l + "\r\n"; };
  line("---------------------------Detailed Work Area Items----------------------------");
  line("");
  // Without an open table the whole block is left out, and only the blank line after it remains.
  if (b.open_table_recno > 0) {
    line("Work Area No ......: 1");
    line("Alias .............: FIRMAS");
    line("Current Recno .....: " + std::to_string(b.open_table_recno));
    line("Current Filter ....: ");
    line("Relation Exp. .....: ");
    line("Index Order .......: 0");
    line("Active Key ........: ");
    line("");
  }
  line("");
  line("-------------------- Internal Error Handling Information  ---------------------");
  line("");
  line("Subsystem Call ....: " + b.subsystem);
  line("System Code .......: " + std::to_string(b.code));
  line(std::string("Default Status ....: ") + (b.can_default ? ".T." : ".F."));
  line("Description .......: " + b.description);
  line("Operation .........: " + b.operation);
  line("Arguments .........: " + b.arguments);
  line("Involved File .....: " + b.file);
  line("Dos Error Code ....: " + std::to_string(b.dos_error));
  line("");
  line(" Trace Through:");
  line("----------------");
  for (const TraceLine& t : b.trace) {
    char buffer[160];
    // The routine is padded to 21 columns and the line number is set right in 7, so MAIN is
    // followed by 17 blanks before the colon's own.
    std::snprintf(buffer, sizeof buffer, "%-21s : %7d in Module: %s", t.routine.c_str(), t.line,
                  t.module.c_str());
    line(buffer);
  }
  line("");
  line("");
  line("############################## Video Screen Dump ##############################");
  line("");
  line("+" + std::string(80, '-') + "+");
  // The whole output goes into the dump, the error lines included, so the log must have been
  // written after they were printed.
  for (const std::string& row : screen_of(out)) line("|" + row + "|");
  line("+" + std::string(80, '-') + "+");
  line("");
  line("");
  return text;
}

std::string log_tail_of(const TempDir& dir) {
  std::string log = testing_support::read_file(dir.file("error.log"));
  auto at = log.find("---------------------------Detailed Work Area Items");
  // If the heading is missing, the complete log is returned, so a failed comparison shows what was
  // there instead.
  return at == std::string::npos ? log : log.substr(at);
}

// The alert's question on the stream console, then the error lines.
std::string quit_lines(const std::string& message, const std::string& choices,
                       const std::vector<std::string>& routine_lines,
                       const std::string& os_text = "") {
  // The operating system's text stands on its own line in the alert but follows a blank in the
  // printed message, so the two are built separately.
  std::string alert = message + (os_text.empty() ? "" : "\n" + os_text) + " (" + choices + ") ";
  std::string printed = message + (os_text.empty() ? "" : " " + os_text);
  std::string text = alert + "\n" + printed + "\n\n";
  for (const std::string& l : routine_lines) text += l + "\n";
  return text;
}

const std::string kNumempMessage =
    "Error BASE/1003  Variable does not exist: NUMEMP Arguments: ()";
// Built at start-up from the message above. Objects of one file are set up from top to bottom, so
// this has to stay below it.
const std::string kNumempLines =
    quit_lines(kNumempMessage, "Quit, Retry", {"Error at ...: MAIN(16) in Module: quillmark"});
const ErrorBlock kNumempBlock{"BASE", 1003, false, "Variable does not exist", "NUMEMP", "", "", 0,
                              {{"MAIN", 16, "quillmark"}}};

// What the report prints before it reaches a company, for NUMEMP as the text 5 and a table of two
// records. Other values need another text.
const std::string kReportStart = "\nNumero de Empresas:5\n \nNumero de Empresas cadastradas:    2\n ";

TEST(ErrorsEndToEnd, UndeclaredNumemp) {
  TempDir dir;
  write_control(dir, {"NVERSAO1=1.0"});
  Outcome run = run_quillmark(dir);
  EXPECT_EQ(run.out, kNumempLines);
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.code, 1);
  EXPECT_EQ(log_tail_of(dir), log_tail(kNumempBlock, run.out));
  EXPECT_FALSE(std::filesystem::exists(dir.file("trace.log")));
}

TEST(ErrorsEndToEnd, AControlFileThatCannotBeOpenedIsPassedOverSilently) {
  // Held by another process, or not readable: reported as 32 and given up
  // without a word; the next step then misses NUMEMP.
  {
    TempDir dir;
    write_control(dir, kFullControl);
    // A flock belongs to one opening of the file. The program opens it anew and so meets the lock
    // as a stranger would, although the test process started it.
    int held = ::open(dir.file("CONTROLE.OVL").c_str(), O_RDONLY);
    ASSERT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0);
    Outcome run = run_quillmark(dir);
    ::close(held);
    EXPECT_EQ(run.out, kNumempLines);
    EXPECT_EQ(run.code, 1);
    EXPECT_EQ(log_tail_of(dir), log_tail(kNumempBlock, run.out));
  }
  {
    TempDir dir;
    write_control(dir, kFullControl);
    ASSERT_EQ(::chmod(dir.file("CONTROLE.OVL").c_str(), 0), 0);
    // The user nobody must be able to create error.log here, or the comparison of the log would
    // fail.
    ASSERT_EQ(::chmod(dir.path().c_str(), 0777), 0);
    RunOptions options;
    // Declared outside the branch so that the copy still exists when the program is run.
    std::optional<ProgramCopy> copy;
    if (::geteuid() == 0) {  // root could read it anyway
      copy.emplace();
      options.as_nobody = true;
      options.program = copy->path();
      if (!nobody_can_run(dir.path().string(), options.program)) {
        GTEST_SKIP() << "the user nobody cannot enter " << std::filesystem::temp_directory_path()
                     << "; set TMPDIR to a directory every user can enter";
      }
    }
    Outcome run = run_quillmark(dir, options);
    EXPECT_EQ(run.out, kNumempLines);
    EXPECT_EQ(run.code, 1);
    EXPECT_EQ(log_tail_of(dir), log_tail(kNumempBlock, run.out));
  }
}

TEST(ErrorsEndToEnd, ADirectoryOfTheControlFilesNameIsNoControlFile) {
  // The existence test finds files only: no open is tried, no error raised.
  TempDir dir;
  std::filesystem::create_directory(dir.file("CONTROLE.OVL"));
  Outcome run = run_quillmark(dir);
  EXPECT_EQ(run.out, "\n CONTROLE nao encontrado\n");
  // A missing control file ends the program normally, with a message but without an error or a
  // log.
  EXPECT_EQ(run.code, 0);
  EXPECT_FALSE(std::filesystem::exists(dir.file("error.log")));
}

TEST(ErrorsEndToEnd, PlusWithATextAndAnotherKind) {
  struct Case {
    std::string assignment;
    int line;
    std::string before;  // what the report printed before the failing step
    std::string arguments;
  };
  const std::string copy_start = kReportStart + "\nEmpresa:ACME LTDA";
  const Case cases[] = {
      {"NUMEMP:N=5", 16, "", " [ 1] = Type: C Val: Numero de Empresas: [ 2] = Type: N Val: 5"},
      {"NUMEMP:N=12.5", 16, "",
       " [ 1] = Type: C Val: Numero de Empresas: [ 2] = Type: N Val: 12.5"},
      {"NUMEMP:D=2000-12-14", 16, "",
       " [ 1] = Type: C Val: Numero de Empresas: [ 2] = Type: D Val: 20001214"},
      {"NUMEMP:L=T", 16, "", " [ 1] = Type: C Val: Numero de Empresas: [ 2] = Type: L Val: .T."},
      {"NVERSAO1:L=F", 34, copy_start,
       " [ 1] = Type: C Val: Copia:  [ 2] = Type: L Val: .F."},
  };
  // Only two texts can be joined by the operator. The label is a text, so a number, a date or a
  // logical on the right is refused, and the message lists both operands with their type letters;
  // the date appears as 20001214.
  for (const Case& c : cases) {
    TempDir dir;
    write_control(dir, control_with(c.assignment));
    write_companies(dir, 2);
    Outcome run = run_quillmark(dir);
    std::string message = "Error BASE/1081  Argument error: + Arguments: (" + c.arguments + ")";
    std::string where = "MAIN(" + std::to_string(c.line) + ")";
    EXPECT_EQ(run.out,
              c.before + quit_lines(message, "Quit", {"Error at ...: " + where + " in Module: quillmark"}))
        << c.assignment;
    EXPECT_EQ(run.code, 1);
    ErrorBlock block{"BASE", 1081, false, "Argument error", "+", c.arguments, "", 0,
                     {{"MAIN", c.line, "quillmark"}}, c.line == 16 ? 0 : 3};
    EXPECT_EQ(log_tail_of(dir), log_tail(block, run.out)) << c.assignment;
  }
}

TEST(ErrorsEndToEnd, LesenhaWithANonText) {
  struct Case {
    std::string assignment;
    int line;
    std::string before;
  };
  const std::string company = kReportStart + "\nEmpresa:ACME LTDA\nCopia: 1.0\n ";
  const Case cases[] = {
      {"NOMEMP1001:N=1111", 33, kReportStart},
      {"NO_HD:N=1111", 36, company},
      {"NO_US1:N=1111", 40, company + "\nNumero do HD:12345\n \nNumero de Uus\xA0rio:"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    write_control(dir, control_with(c.assignment));
    write_companies(dir, 2);
    Outcome run = run_quillmark(dir);
    const std::string message =
        "Error BASE/1111  Argument error: text_length Arguments: ( [ 1] = Type: N Val: 1111)";
    EXPECT_EQ(run.out, c.before + quit_lines(message, "Quit",
                                             {"Error at ...: text_length(0) in Module: runtime",
                                              "Called from : LESENHA(50) in Module: quillmark",
                                              "Called from : MAIN(" + std::to_string(c.line) +
                                                  ") in Module: quillmark"}))
        << c.assignment;
    EXPECT_EQ(run.code, 1);
    // The runtime routine has no source line and is logged with 0. The table is open in these
    // cases, again at record 3.
    ErrorBlock block{"BASE", 1111, false, "Argument error", "text_length",
                     " [ 1] = Type: N Val: 1111", "", 0,
                     {{"text_length", 0, "runtime"}, {"LESENHA", 50, "quillmark"},
                      {"MAIN", c.line, "quillmark"}},
                     3};
    EXPECT_EQ(log_tail_of(dir), log_tail(block, run.out)) << c.assignment;
  }
}

TEST(ErrorsEndToEnd, ATableThatCannotBeOpenedShowsTheOsCode) {
  // A program that is running cannot be opened for writing (26 here).
  if (!std::filesystem::exists("/bin/sleep")) GTEST_SKIP() << "no /bin/sleep to run";
  TempDir dir;
  write_control(dir, kFullControl);
  const std::string table = dir.file("FIRMAS.DAT");
  std::filesystem::copy_file("/bin/sleep", table);
  ASSERT_EQ(::chmod(table.c_str(), 0755), 0);
  // The pipe closes when the copy starts running (close on exec); a child
  // that cannot run it writes a byte first.
  int started[2];
  // Both ends close on exec, so a successful start shows up as an end of file with no byte read.
  // This also makes sure that the copy is running before the program tries to open it.
  ASSERT_EQ(::pipe2(started, O_CLOEXEC), 0);
  pid_t sleeper = ::fork();
  if (sleeper == 0) {
    ::execl(table.c_str(), "FIRMAS.DAT", "60", static_cast<char*>(nullptr));
    const char failed = 'x';
    (void)!::write(started[1], &failed, 1);
    ::_exit(127);
  }
  ::close(started[1]);
  char byte = 0;
  ssize_t got;
  // A signal may interrupt the wait; only that case is tried again.
  while ((got = ::read(started[0], &byte, 1)) < 0 && errno == EINTR) {
  }
  ::close(started[0]);
  // Anything but 0 means that the failure byte came or that the read itself failed. The child is
  // reaped before the test gives up.
  if (got != 0) {
    ::waitpid(sleeper, nullptr, 0);
    FAIL() << "the copy of sleep did not start";
  }
  // The copy must still be running during this call, since its running is what makes the open
  // fail. It is ended and reaped straight afterwards.
  Outcome run = run_quillmark(dir);
  ::kill(sleeper, SIGKILL);
  ::waitpid(sleeper, nullptr, 0);

  const std::string message = "Error DBFNTX/1001  Open error: firmas.dat Arguments: ()";
  EXPECT_EQ(run.out, "\nNumero de Empresas:5\n " +
                         quit_lines(message, "Quit, Retry, Default",
                                    {"Error at ...: open_table(0) in Module: runtime",
                                     "Called from : MAIN(20) in Module: quillmark"},
                                    "(DOS Error 26)"));
  EXPECT_EQ(run.code, 1);
  // The file is reported in its own field and the operation stays empty, although the message
  // shows the file where other errors show the operation.
  ErrorBlock block{"DBFNTX", 1001, true, "Open error", "", "", "firmas.dat", 26,
                   {{"open_table", 0, "runtime"}, {"MAIN", 20, "quillmark"}}};
  EXPECT_EQ(log_tail_of(dir), log_tail(block, run.out));
}

TEST(ErrorsEndToEnd, ADamagedTableHeaderEndsWithTheFirstChoice) {
  struct Case {
    std::string what;
    std::string choices;
    bool can_default_only;
  };
  // Both kinds of damage raise the same code. They differ in the choices: a short header may be
  // tried again, an unknown field type may not.
  for (const Case& c : {Case{"short header", "Quit, Retry, Default", false},
                        Case{"unknown field type", "Quit, Default", true}}) {
    TempDir dir;
    write_control(dir, kFullControl);
    if (c.can_default_only) {
      write_companies(dir, 2);
      std::string bytes = testing_support::read_file(dir.file("FIRMAS.DAT"));
      // The header takes 32 bytes and the type is at offset 11 of the descriptor that follows,
      // which makes it byte 43 of the file.
      bytes[32 + 11] = 'Z';  // the first field descriptor's type
      testing_support::write_file(dir.file("FIRMAS.DAT"), bytes);
    } else {
      // Seven bytes, fewer than the 32 the header needs.
      testing_support::write_file(dir.file("FIRMAS.DAT"), "garbage");
    }
    Outcome run = run_quillmark(dir);
    const std::string message =
        "Error DBFNTX/1012  Corruption detected: firmas.dat Arguments: ()";
    EXPECT_EQ(run.out, "\nNumero de Empresas:5\n " +
                           quit_lines(message, c.choices,
                                      {"Error at ...: open_table(0) in Module: runtime",
                                       "Called from : MAIN(20) in Module: quillmark"}))
        << c.what;
    EXPECT_EQ(run.code, 1);
    ErrorBlock block{"DBFNTX", 1012, true, "Corruption detected", "", "", "firmas.dat", 0,
                     {{"open_table", 0, "runtime"}, {"MAIN", 20, "quillmark"}}};
    EXPECT_EQ(log_tail_of(dir), log_tail(block, run.out)) << c.what;
  }
}

const std::string kGoTopMessage = "Error DBCMD/2001  Workarea not in use: go_top Arguments: ()";
const ErrorBlock kGoTopBlock{"DBCMD", 2001, true, "Workarea not in use", "go_top", "", "", 0,
                             {{"go_top", 0, "runtime"}, {"MAIN", 21, "quillmark"}}};

std::string go_top_lines() {
  return "\nNumero de Empresas:5\n " +
         quit_lines(kGoTopMessage, "Quit, Default",
                    {"Error at ...: go_top(0) in Module: runtime",
                     "Called from : MAIN(21) in Module: quillmark"});
}

TEST(ErrorsEndToEnd, GoTopAfterAnOpenThatGaveUpSilently) {
  TempDir dir;
  write_control(dir, kFullControl);
  write_companies(dir, 2);
  int held = ::open(dir.file("FIRMAS.DAT").c_str(), O_RDONLY);
  ASSERT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0);
  Outcome run = run_quillmark(dir);
  ::close(held);
  EXPECT_EQ(run.out, go_top_lines());
  EXPECT_EQ(run.code, 1);
  EXPECT_EQ(log_tail_of(dir), log_tail(kGoTopBlock, run.out));
}

TEST(ErrorsEndToEnd, ATableOnAReadOnlyFileSystemIsPassedOverAsAReadOnlyFile) {
  // The open for writing is refused as it is for a read-only file: quietly,
  // so the next step finds no table. No log can be written there.
  TempDir dir;
  // Declared after the directory it is mounted on, so it is destroyed first.
  testing_support::SmallFileSystem mount(dir.path().string(), "1m");
  if (!mount.mounted()) GTEST_SKIP() << "no right to mount a file system here";
  // The files have to be written between the mount and the change to read-only: earlier they would
  // be hidden by the mount, later they would be refused.
  write_control(dir, kFullControl);
  write_companies(dir, 2);
  ASSERT_TRUE(mount.make_read_only());
  Outcome run = run_quillmark(dir);
  EXPECT_EQ(run.out, go_top_lines());
  EXPECT_EQ(run.code, 1);
  EXPECT_FALSE(std::filesystem::exists(dir.file("error.log")));
}

TEST(ErrorsEndToEnd, NoalertGoesStraightToTheErrorLines) {
  // The same lines as after an alert, without the question; the empty line that ended the question
  // remains.
  const std::string lines =
      "\n" + kNumempMessage + "\n\nError at ...: MAIN(16) in Module: quillmark\n";
  struct Case {
    std::vector<std::string> arguments;
    std::vector<std::string> environment;
    std::string out;
  };
  // On the command line the switch needs its two slashes, and a bare NOALERT is ignored. In
  // MORVANE it is found without them, as one item of a list. The case of the letters does not
  // matter.
  const Case cases[] = {
      {{"//NOALERT"}, {}, lines},
      {{"//noalert"}, {}, lines},
      {{}, {"TESSARA=//NOALERT"}, lines},
      {{}, {"MORVANE=INFO;NOALERT"}, lines},
      // TESSARA, when set, is read instead of MORVANE.
      {{}, {"TESSARA=//F:20", "MORVANE=NOALERT"}, kNumempLines},
      {{"NOALERT"}, {}, kNumempLines},
  };
  for (const Case& c : cases) {
    TempDir dir;
    write_control(dir, {"NVERSAO1=1.0"});
    RunOptions options;
    options.arguments = c.arguments;
    options.environment = c.environment;
    Outcome run = run_quillmark(dir, options);
    EXPECT_EQ(run.out, c.out);
    EXPECT_EQ(run.code, 1);
    EXPECT_EQ(log_tail_of(dir), log_tail(kNumempBlock, run.out));
  }
}

// A control file of this many variables needs more memory than the limit.
constexpr int kManyVariables = 300'000;
// In bytes: 40,960,000 of address space. The file itself, 300,000 records of 33 bytes and an end
// mark, takes 9,900,001 and would fit; the variables made from it do not.
constexpr rlim_t kMemoryLimit = 40'000 * 1024;

TEST(ErrorsEndToEnd, ExhaustedMemoryIsAnUnrecoverableError) {
#ifdef __SANITIZE_ADDRESS__
  GTEST_SKIP() << "the address sanitizer cannot run under a memory limit";
#endif
  // More variables than the memory the run may have can hold: logical
  // records of the short layout, written byte by byte.
  TempDir dir;
  constexpr std::size_t kHeaderSize = 32, kTypeAt = 11, kLengthAt = 16;
  // A record is a header of 32 bytes and one byte of value.
  std::string record(kHeaderSize + 1, '\0');
  // The type letter is stored with its high bit set, so 'L' (4C) becomes CC.
  record[kTypeAt] = static_cast<char>('L' | 0x80);
  record[kLengthAt] = 1;
  record[kHeaderSize] = 1;
  std::string bytes;
  bytes.reserve(record.size() * kManyVariables + 1);
  for (int n = 0; n < kManyVariables; ++n) {
    const std::string name = "V" + std::to_string(n);
    // The names only grow, from V0 to V299999, so the new one covers the old completely and the
    // zeros behind it stay in place.
    record.replace(0, name.size(), name);
    bytes += record;
  }
  bytes += '\x1A';
  testing_support::write_file(dir.file("CONTROLE.OVL"), bytes);
  RunOptions options;
  options.limits = {{RLIMIT_AS, kMemoryLimit}};
  Outcome run = run_quillmark(dir, options);
  EXPECT_EQ(run.code, 1);
  // The line of MAIN and the rest of the text are left open, so the checks look for fragments.
  EXPECT_NE(run.err.find("Unrecoverable error 9006: "), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("The memory allocator cannot allocate memory"), std::string::npos);
  EXPECT_NE(run.err.find("Called from MAIN("), std::string::npos);
}

TEST(ErrorsEndToEnd, AStopsTextIsShownInTheLocalesCharacterSetAndLoggedAsItIs) {
  // The damaged record's name holds the code-page-850 byte of "ç".
  const std::string logged = "Restore failed, unsupported type: 88 for: 'N\x87MEMP'\n";
  struct Case {
    const char* locale;
    std::string shown;
  };
  const Case cases[] = {
      {"LC_ALL=C", "Restore failed, unsupported type: 88 for: 'N\x87MEMP'\n"},
      {"LC_ALL=C.UTF-8", "Restore failed, unsupported type: 88 for: 'N\xC3\xA7MEMP'\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.locale);
    TempDir dir;
    write_control(dir, {"NUMEMP=5"});
    std::string bytes = testing_support::read_file(dir.file("CONTROLE.OVL"));
    // The second letter of the name: NUMEMP becomes N, the byte 87, then MEMP.
    bytes[1] = '\x87';
    // The message gives the type without its high bit: D8 is stored and 88, the code of 'X', is
    // shown.
    bytes[11] = static_cast<char>('X' | 0x80);
    testing_support::write_file(dir.file("CONTROLE.OVL"), bytes);
    RunOptions options;
    options.environment = {c.locale};
    Outcome run = run_quillmark(dir, options);
    EXPECT_EQ(run.code, 1);
    EXPECT_NE(run.err.find("Unrecoverable error 9100: " + c.shown), std::string::npos) << run.err;
    // Both locales must log the same bytes. Only the error stream is converted, where UTF-8 turns
    // the single byte 87 into C3 A7.
    EXPECT_EQ(testing_support::read_file(dir.file("error.log")), logged);
  }
}

}  // namespace
