// The programs started the way cron, service managers and shells start
// them: with standard streams closed, with a reader that has gone away, in
// a working directory deeper than the system's path limit. The run ends as
// it always does, no input file changes, and an error still leaves a whole
// error.log.
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <filesystem>
#include <initializer_list>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "e2e/installation.h"
#include "support/test_support.h"

namespace e2e {
namespace {

using testing_support::read_file;
using testing_support::TempDir;

const std::string kProgram = QM_BINARY_DIR "/quillmark";
const std::string kControlCommand = QM_BINARY_DIR "/quillmark-control";

// What each standard stream of the child is: closed, the null device, or
// a descriptor of the test.
constexpr int kClosed = -1;
constexpr int kNullDevice = -2;
struct Streams {
  int in = kNullDevice;
  int out = kNullDevice;
  int err = kNullDevice;
  // As many services and shells start programs: with SIGPIPE ignored.
  bool broken_pipe_ignored = false;
};

// How a run ended, as a shell would tell it: "exit N" or "signal N".
std::string ending(int status) {
  if (WIFEXITED(status)) return "exit " + std::to_string(WEXITSTATUS(status));
  if (WIFSIGNALED(status)) return "signal " + std::to_string(WTERMSIG(status));
  return "?";
}

// Runs `program` in the directory open as `directory_fd`, with `streams`;
// the runtime-switch variables are not inherited. Gives how it ended.
std::string run(const std::string& program, const std::vector<std::string>& arguments,
                int directory_fd, Streams streams) {
  std::vector<std::string> words{program};
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  const pid_t child = ::fork();
  if (child == 0) {
    ::unsetenv("TESSARA");
    ::unsetenv("MORVANE");
    ::signal(SIGPIPE, streams.broken_pipe_ignored ? SIG_IGN : SIG_DFL);
    const int null_device = ::open("/dev/null", O_RDWR | O_CLOEXEC);
    const int wanted[] = {streams.in, streams.out, streams.err};
    for (int fd = 0; fd < 3; ++fd) {
      if (wanted[fd] != kClosed) ::dup2(wanted[fd] == kNullDevice ? null_device : wanted[fd], fd);
    }
    for (int fd = 0; fd < 3; ++fd) {
      if (wanted[fd] == kClosed) ::close(fd);
    }
    if (::fchdir(directory_fd) != 0) ::_exit(126);
    ::execv(program.c_str(), argv.data());
    ::_exit(127);
  }
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  return ending(status);
}

// A directory of the test, open for the runs.
struct OpenDir {
  TempDir dir;
  int fd = ::open(dir.path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ~OpenDir() { ::close(fd); }
};

void typical_installation(const std::string& d) {
  write_control(d + "/CONTROLE.OVL", typical_control_values());
  write_companies(d + "/FIRMAS.DAT", 3);
}

// NUMEMP is missing: the handler's "Quit" writes error.log, exit code 1.
void installation_with_an_error(const std::string& d) {
  write_control(d + "/CONTROLE.OVL", without(typical_control_values(), "NUMEMP"));
  write_companies(d + "/FIRMAS.DAT", 3);
}

const std::string kNumempMessage = "Error BASE/1003  Variable does not exist: NUMEMP";

// An entry written to its end: the machine lines, then the screen dump's
// last border and the two closing blank lines.
bool whole_log(const std::string& log) {
  const std::string end = "+" + std::string(80, '-') + "+\r\n\r\n\r\n";
  return log.find("\r\nFree disk space....: ") != std::string::npos &&
         log.find("System Code .......: 1003\r\n") != std::string::npos && log.size() > end.size() &&
         log.compare(log.size() - end.size(), end.size(), end) == 0;
}

std::map<std::string, FileState> inputs_of(const std::string& directory) {
  std::map<std::string, FileState> state = directory_state(directory);
  state.erase("error.log");
  return state;
}

// A program with standard output a pipe whose reader has already gone,
// and standard error `err` (the same pipe when -1).
std::string run_with_reader_gone(const std::string& program,
                                 const std::vector<std::string>& arguments, int directory_fd,
                                 bool broken_pipe_ignored = false, int err = -1) {
  int pipe_ends[2];
  if (::pipe2(pipe_ends, O_CLOEXEC) != 0) return "no pipe";
  ::close(pipe_ends[0]);
  std::string ended = run(program, arguments, directory_fd,
                          {kNullDevice, pipe_ends[1], err < 0 ? pipe_ends[1] : err,
                           broken_pipe_ignored});
  ::close(pipe_ends[1]);
  return ended;
}

TEST(StandardStreams, ClosedOrCutOffTheRunEndsAsUsualAndChangesNoInputFile) {
  constexpr Streams kOutputClosed{kNullDevice, kClosed, kNullDevice};
  constexpr Streams kAllClosed{kClosed, kClosed, kClosed};
  struct Case {
    const char* what;
    std::optional<Streams> streams;  // none: the reader has gone
    void (*make)(const std::string&);
    const char* ending;
  };
  const Case cases[] = {
      {"report, output closed", kOutputClosed, typical_installation, "exit 0"},
      {"report, all three closed", kAllClosed, typical_installation, "exit 0"},
      {"report, reader gone", std::nullopt, typical_installation, "exit 0"},
      {"error, output closed", kOutputClosed, installation_with_an_error, "exit 1"},
      {"error, all three closed", kAllClosed, installation_with_an_error, "exit 1"},
      {"error, reader gone", std::nullopt, installation_with_an_error, "exit 1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    OpenDir at;
    const std::string d = at.dir.path().string();
    c.make(d);
    const auto before = inputs_of(d);
    EXPECT_EQ(c.streams ? run(kProgram, {}, at.fd, *c.streams)
                        : run_with_reader_gone(kProgram, {}, at.fd),
              c.ending);
    EXPECT_EQ(inputs_of(d), before);
    if (std::string(c.ending) == "exit 1") {
      EXPECT_TRUE(std::filesystem::exists(d + "/error.log") &&
                  whole_log(read_file(d + "/error.log")));
    }
  }
}

TEST(StandardStreams, OutputThatCannotBeWrittenIsAFailureToldInOneLine) {
  // A full disk behind standard output: unlike a reader that has gone,
  // this is the run's failure, told on standard error.
  const int full = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
  if (full < 0) GTEST_SKIP() << "no /dev/full here";
  for (auto make : {typical_installation, installation_with_an_error}) {
    OpenDir at;
    const std::string d = at.dir.path().string();
    make(d);
    const std::string err_path = d + "/err";
    const int err = ::open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    EXPECT_EQ(run(kProgram, {}, at.fd, Streams{kNullDevice, full, err}), "exit 1");
    ::close(err);
    EXPECT_EQ(read_file(err_path),
              "quillmark: standard output could not be written: disk full (DOS Error 112)\n");
  }
  ::close(full);
}

// Every output of both programs to a reader that has gone, whether SIGPIPE
// would end the program or its parent ignores it: nothing on standard
// error, and the status the run has anyway (1 only for the inventory of a
// broken installation).
TEST(StandardStreams, OutputToAReaderThatHasGoneEndsTheRunAsItWouldHaveSilently) {
  OpenDir at;
  const std::string d = at.dir.path().string();
  std::filesystem::create_directory(d + "/sound");
  std::filesystem::create_directory(d + "/broken");
  typical_installation(d + "/sound");
  installation_with_an_error(d + "/broken");
  struct Case {
    const std::string& program;
    std::vector<std::string> arguments;
    const char* ending;
  };
  const Case cases[] = {
      {kProgram, {"--help"}, "exit 0"},
      {kProgram, {"--version"}, "exit 0"},
      {kControlCommand, {"--help"}, "exit 0"},
      {kControlCommand, {"--version"}, "exit 0"},
      {kControlCommand, {"help", "inventory"}, "exit 0"},
      {kControlCommand, {"list", "sound/CONTROLE.OVL"}, "exit 0"},
      {kControlCommand, {"inventory", "sound"}, "exit 0"},
      {kControlCommand, {"inventory", "--json", "sound"}, "exit 0"},
      {kControlCommand, {"inventory", "--recursive", "."}, "exit 1"},
      {kControlCommand, {"inventory", "--json", "sound", "broken"}, "exit 1"},
      {kControlCommand, {"inventory", "--format", "csv", "sound"}, "exit 0"},
      {kControlCommand, {"inventory", "--format", "tsv", "broken", "sound"}, "exit 1"},
  };
  const std::string err_path = d + "/err";
  for (const bool ignored : {false, true}) {
    for (const Case& c : cases) {
      std::string shown = c.program + (ignored ? " (SIGPIPE ignored)" : "");
      for (const std::string& a : c.arguments) shown += " " + a;
      SCOPED_TRACE(shown);
      const int err = ::open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
      EXPECT_EQ(run_with_reader_gone(c.program, c.arguments, at.fd, ignored, err), c.ending);
      ::close(err);
      EXPECT_EQ(read_file(err_path), "");
    }
  }
}

TEST(StandardStreams, TheCompanionCommandRunsAsUsualWithThemClosed) {
  OpenDir usual, closed;
  const std::vector<std::string> write = {"write", "CONTROLE.OVL", "NUMEMP=12",
                                          "NOMEMP1001=Empresa Ltda", "NO_US1=5"};
  const std::vector<std::string> companies = {"companies", "FIRMAS.DAT", "Alfa Ltda|Recife"};
  const Streams all_closed{kClosed, kClosed, kClosed};
  for (const auto& arguments : {write, companies}) {
    EXPECT_EQ(run(kControlCommand, arguments, usual.fd, Streams{}), "exit 0");
    EXPECT_EQ(run(kControlCommand, arguments, closed.fd, all_closed), "exit 0") << arguments[0];
  }
  EXPECT_EQ(run(kControlCommand, {"list", "CONTROLE.OVL"}, closed.fd, all_closed), "exit 0");
  EXPECT_EQ(read_file(closed.dir.file("CONTROLE.OVL")), read_file(usual.dir.file("CONTROLE.OVL")));
  // The table carries the day it was written; its size tells a stray line.
  EXPECT_EQ(read_file(closed.dir.file("FIRMAS.DAT")).size(),
            read_file(usual.dir.file("FIRMAS.DAT")).size());
}

// A directory whose absolute name is longer than PATH_MAX, made one step
// at a time below a temporary directory, and removed the same way.
class DeepDirectory {
 public:
  static constexpr std::size_t kStepLength = 200;

  DeepDirectory() {
    fds_.push_back(::open(top_.path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    const std::string step(kStepLength, 'd');
    std::size_t length = top_.path().string().size();
    while (length <= PATH_MAX + kStepLength) {
      ::mkdirat(fds_.back(), step.c_str(), 0700);
      fds_.push_back(::openat(fds_.back(), step.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
      length += step.size() + 1;
    }
  }
  ~DeepDirectory() {
    const std::string step(kStepLength, 'd');
    remove_files(fds_.back());
    for (std::size_t i = fds_.size() - 1; i > 0; --i) {
      ::close(fds_[i]);
      ::unlinkat(fds_[i - 1], step.c_str(), AT_REMOVEDIR);
    }
    ::close(fds_[0]);
  }
  DeepDirectory(const DeepDirectory&) = delete;
  DeepDirectory& operator=(const DeepDirectory&) = delete;

  int fd() const { return fds_.back(); }

  // Moves a file of the shallow directory `from` into the deep one.
  void move_in(const TempDir& from, const std::string& name) const {
    ::rename(from.file(name).c_str(), (top_.path() / "moving").c_str());
    ::renameat(fds_[0], "moving", fd(), name.c_str());
  }

  std::string read(const std::string& name) const {
    std::string bytes;
    const int file = ::openat(fd(), name.c_str(), O_RDONLY | O_CLOEXEC);
    char buffer[4096];
    ssize_t n;
    while (file >= 0 && (n = ::read(file, buffer, sizeof buffer)) > 0) {
      bytes.append(buffer, static_cast<std::size_t>(n));
    }
    if (file >= 0) ::close(file);
    return bytes;
  }

 private:
  static void remove_files(int directory_fd) {
    DIR* listing = ::fdopendir(::dup(directory_fd));
    if (listing == nullptr) return;
    while (const struct dirent* entry = ::readdir(listing)) {
      const std::string name = entry->d_name;
      if (name != "." && name != "..") ::unlinkat(directory_fd, name.c_str(), 0);
    }
    ::closedir(listing);
  }

  TempDir top_;
  std::vector<int> fds_;
};

TEST(StandardStreams, AnErrorInADeepDirectoryWritesItsTextAndAWholeLog) {
  DeepDirectory deep;
  TempDir shallow;
  installation_with_an_error(shallow.path().string());
  for (const char* name : {"CONTROLE.OVL", "FIRMAS.DAT"}) deep.move_in(shallow, name);
  const std::string out = shallow.file("out");
  const int out_fd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  EXPECT_EQ(run(kProgram, {}, deep.fd(), Streams{kNullDevice, out_fd, out_fd}), "exit 1");
  ::close(out_fd);
  const std::string printed = read_file(out);
  EXPECT_NE(printed.find(kNumempMessage), std::string::npos) << printed;
  EXPECT_EQ(printed.find("Error system failure!"), std::string::npos) << printed;
  const std::string log = deep.read("error.log");
  EXPECT_TRUE(whole_log(log)) << log.substr(0, 2000);
}

}  // namespace
}  // namespace e2e
