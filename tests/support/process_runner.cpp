/*
 * Starts child programs with posix_spawn and gathers their exit code and output. Both run_program
 * and PausedRun go through spawn, which builds the environment and redirects the standard streams.
 * The first reads a pipe to its end and then waits; the second waits for the child to stop and
 * leaves it so until resume or the destructor continues it.
 */
#include "support/process_runner.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <string_view>

#include "support/test_support.h"

extern char** environ;

namespace testing_support {
namespace {

// Drops an inherited variable that the caller sets as well, so the child sees one value. The
// compared prefix keeps its `=`: an added HOME=/x drops HOME=/root but not HOMEPAGE=y.
bool left_out(std::string_view entry, const std::vector<std::string>& environment) {
  for (std::string_view name : {"TESSARA=", "MORVANE=", "LANG=", "LC_"}) {
    if (entry.starts_with(name)) return true;
  }
  for (const std::string& e : environment) {
    if (entry.starts_with(e.substr(0, e.find('=') + 1))) return true;
  }
  return false;
}

std::string read_all(int fd) {
  std::string bytes;
  char buffer[65536];
  for (;;) {
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n > 0) {
      bytes.append(buffer, static_cast<std::size_t>(n));
    } else if (n == 0 || errno != EINTR) {
      // End of file, or an error other than an interrupted read, returns what has come so far.
      return bytes;
    }
  }
}

// Starts the program with standard input from /dev/null, standard output
// on `out` and standard error into the file `err_path`; its process id,
// or -1.
pid_t spawn(const std::string& program, const std::vector<std::string>& arguments,
            const std::string& directory, const std::vector<std::string>& environment, int out,
            const std::string& err_path) {
  std::vector<std::string> words{program};
  words.insert(words.end(), arguments.begin(), arguments.end());
  // The pointers aim into `words`, which must be complete first, since a growing vector may move
  // its strings.
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);

  std::vector<std::string> added(environment);
  std::vector<char*> envp;
  for (char** e = environ; *e != nullptr; ++e) {
    if (!left_out(*e, environment)) envp.push_back(*e);
  }
  for (std::string& e : added) envp.push_back(e.data());
  envp.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, out, 1);
  posix_spawn_file_actions_addopen(&actions, 2, err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0644);
  // File actions run in order, so `err_path` is opened before the directory changes.
  posix_spawn_file_actions_addchdir_np(&actions, directory.c_str());
  pid_t pid = 0;
  const int spawned =
      posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  return spawned == 0 ? pid : -1;
}

// Waits for the process to end or, with WUNTRACED, to stop; its status.
int wait_for(pid_t pid, int options = 0) {
  int status = 0;
  while (::waitpid(pid, &status, options) < 0 && errno == EINTR) {
  }
  return status;
}

int exit_code_of(int status) { return WIFEXITED(status) ? WEXITSTATUS(status) : -1; }

}  // namespace

ProcessRun run_program(const std::string& program, const std::vector<std::string>& arguments,
                       const std::string& directory, const std::vector<std::string>& environment) {
  TempDir captured;
  // Standard error goes to a file, leaving one pipe to read; draining two in turn could block both
  // sides.
  const std::string err_path = captured.file("err");
  ProcessRun run;
  int out_pipe[2];
  if (::pipe2(out_pipe, O_CLOEXEC) != 0) return run;
  const pid_t pid = spawn(program, arguments, directory, environment, out_pipe[1], err_path);
  ::close(out_pipe[1]);
  if (pid > 0) {
    // Reading comes before waiting, because a child that fills the pipe would block and never end.
    // End of file can arrive only because the parent's write end is closed.
    run.out = read_all(out_pipe[0]);
    run.exit_code = exit_code_of(wait_for(pid));
    run.err = read_file(err_path);
  }
  ::close(out_pipe[0]);
  return run;
}

// Where a paused program's output goes.
class PausedRun::Capture {
 public:
  TempDir dir;
  std::string out_path = dir.file("out");
  std::string err_path = dir.file("err");
};

PausedRun::PausedRun(const std::string& program, const std::vector<std::string>& arguments,
                     const std::string& directory, std::vector<std::string> environment,
                     const std::string& pause)
    : capture_(std::make_unique<Capture>()) {
  environment.push_back("QM_FAULT=" + pause + ":SIGSTOP");
  const int out =
      ::open(capture_->out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (out < 0) return;
  pid_ = spawn(program, arguments, directory, environment, out, capture_->err_path);
  ::close(out);
  if (pid_ <= 0) return;
  // WUNTRACED makes the wait return on a stop as well as on an end.
  status_ = wait_for(pid_, WUNTRACED);
  paused_ = WIFSTOPPED(status_);
}

PausedRun::~PausedRun() {
  // Without this a stopped child would stay behind, never reaped.
  if (paused_) resume();
}

ProcessRun PausedRun::resume() {
  ProcessRun run;
  if (pid_ <= 0) return run;
  // A child that ended before pausing is already reaped, so its saved status is used without
  // another wait.
  if (paused_) {
    ::kill(pid_, SIGCONT);
    status_ = wait_for(pid_);
    paused_ = false;
  }
  run.exit_code = exit_code_of(status_);
  run.out = read_file(capture_->out_path);
  run.err = read_file(capture_->err_path);
  return run;
}

}  // namespace testing_support
