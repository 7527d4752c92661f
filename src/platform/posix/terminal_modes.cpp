#include "platform/terminal_modes.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include "platform/ending_signals.h"
#include "platform/posix/signal_handlers.h"

namespace platform {
namespace {

constexpr std::array<int, 3> kJobSignals = {SIGTSTP, SIGCONT, SIGWINCH};
constexpr std::size_t kResetCapacity = 256;
constexpr std::size_t kResumeCapacity = 64;

// What the signal handler reads. Written only outside the handler, and
// each "active" flag is set after the data it guards.
struct HandlerState {
  volatile std::sig_atomic_t raw_active = 0;
  int raw_fd = -1;
  struct termios saved_modes {};
  struct termios raw_modes {};
  volatile std::sig_atomic_t restore_installed = 0;
  int out_fd = -1;
  char reset[kResetCapacity] = {};
  std::size_t reset_length = 0;
  volatile std::sig_atomic_t resume_active = 0;
  int resume_fd = -1;
  char resume[kResumeCapacity] = {};
  std::size_t resume_length = 0;
  // SIGCONTs taken, to tell a stop that happened from one that was not.
  volatile std::sig_atomic_t continued = 0;
  // A redraw asked for is a byte in this pipe (non-blocking both ends),
  // made once and kept for the life of the process.
  int wake_read = -1;
  int wake_write = -1;
  HandlerSet<kJobSignals.size()> job;
};

HandlerState g_state;

// Async-signal-safe, as everything the handlers call.
void write_from_handler(int fd, const char* bytes, std::size_t length) {
  ssize_t written = ::write(fd, bytes, length);
  (void)written;
}

void give_back_terminal() {
  if (g_state.raw_active != 0) ::tcsetattr(g_state.raw_fd, TCSANOW, &g_state.saved_modes);
  if (g_state.restore_installed != 0 && g_state.reset_length > 0) {
    write_from_handler(g_state.out_fd, g_state.reset, g_state.reset_length);
  }
}

void ask_for_redraw() {
  if (g_state.wake_write >= 0) write_from_handler(g_state.wake_write, "r", 1);
}

// Raw mode and the resume bytes again, then a redraw.
void take_terminal() {
  if (g_state.raw_active != 0) ::tcsetattr(g_state.raw_fd, TCSANOW, &g_state.raw_modes);
  if (g_state.resume_active != 0) {
    write_from_handler(g_state.resume_fd, g_state.resume, g_state.resume_length);
  }
  ask_for_redraw();
}

// SIGTSTP: the terminal given back, then the stop the signal asks for,
// with its default action; the process goes on here after SIGCONT, whose
// own handler takes the terminal again.
void give_back_terminal_and_stop(int) {
  int saved_errno = errno;
  give_back_terminal();
  struct sigaction default_action {};
  default_action.sa_handler = SIG_DFL;
  sigemptyset(&default_action.sa_mask);
  struct sigaction ours {};
  ::sigaction(SIGTSTP, &default_action, &ours);
  sigset_t stop;
  sigemptyset(&stop);
  sigaddset(&stop, SIGTSTP);
  sigset_t before;
  ::sigprocmask(SIG_UNBLOCK, &stop, &before);
  const std::sig_atomic_t continued_before = g_state.continued;
  ::raise(SIGTSTP);
  ::sigprocmask(SIG_SETMASK, &before, nullptr);
  ::sigaction(SIGTSTP, &ours, nullptr);
  // No SIGCONT came: the stop did not happen, as in a process group that
  // no shell controls (a program started by "sh -c" as a terminal's own
  // command), where the system discards it. Nothing will take the
  // terminal again but this.
  if (g_state.continued == continued_before) take_terminal();
  errno = saved_errno;
}

// SIGCONT: the terminal taken again.
void take_terminal_again(int) {
  int saved_errno = errno;
  g_state.continued = g_state.continued + 1;
  take_terminal();
  errno = saved_errno;
}

void window_changed(int) {
  int saved_errno = errno;
  ask_for_redraw();
  errno = saved_errno;
}

void make_wake_pipe() {
  if (g_state.wake_read >= 0) return;
  int ends[2];
  if (::pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0) return;
  g_state.wake_read = ends[0];
  g_state.wake_write = ends[1];
}

struct termios raw_modes_from(struct termios modes) {
  // BRKINT: a break on the line must not send SIGINT.
  // ICRNL: Enter arrives as CR, as the key decoder expects.
  // INPCK: no parity checking of key bytes.
  // ISTRIP: the eighth bit of UTF-8 and code-page-850 bytes is kept.
  // IXON: Ctrl+S and Ctrl+Q arrive as keys instead of pausing output.
  modes.c_iflag &= static_cast<tcflag_t>(~(BRKINT | ICRNL | INPCK | ISTRIP | IXON));
  // CS8: eight-bit bytes. Output flags stay as they are, so other writes
  // (standard error lines) keep their usual line ends.
  modes.c_cflag |= CS8;
  // ECHO: keys are not shown. ICANON: bytes arrive at once, not by lines.
  // IEXTEN: Ctrl+V arrives as a key. ISIG: Ctrl+C arrives as a key, not as
  // a signal; the stop character arrives as a byte, which the key reader
  // acts on (stop_character).
  modes.c_lflag &= static_cast<tcflag_t>(~(ECHO | ICANON | IEXTEN | ISIG));
  // VMIN 0, VTIME 0: a read returns at once with what is there; poll waits.
  modes.c_cc[VMIN] = 0;
  modes.c_cc[VTIME] = 0;
  return modes;
}

// The character the terminal sends SIGTSTP for, while it sends signals.
std::optional<char> stop_character_of(const struct termios& modes) {
  if ((modes.c_lflag & ISIG) == 0 || modes.c_cc[VSUSP] == _POSIX_VDISABLE) return std::nullopt;
  return static_cast<char>(modes.c_cc[VSUSP]);
}

}  // namespace

RawMode::RawMode(int fd) : fd_(fd) {
  struct termios modes {};
  if (::isatty(fd) != 1 || ::tcgetattr(fd, &modes) != 0) return;
  struct termios raw = raw_modes_from(modes);
  g_state.raw_fd = fd;
  g_state.saved_modes = modes;
  g_state.raw_modes = raw;
  g_state.raw_active = 1;
  // TCSANOW: keys typed before the wait are kept, not thrown away.
  if (::tcsetattr(fd, TCSANOW, &raw) != 0) {
    g_state.raw_active = 0;
    return;
  }
  active_ = true;
  stop_character_ = stop_character_of(modes);
}

RawMode::~RawMode() {
  if (!active_) return;
  ::tcsetattr(fd_, TCSANOW, &g_state.saved_modes);
  g_state.raw_active = 0;
}

void stop_as_job_control() { ::kill(0, SIGTSTP); }

SignalRestore::SignalRestore(int out_fd, const std::string& reset) {
  g_state.out_fd = out_fd;
  g_state.reset_length = std::min(reset.size(), kResetCapacity);
  std::memcpy(g_state.reset, reset.data(), g_state.reset_length);
  g_state.restore_installed = 1;
  on_signal_.emplace(give_back_terminal);
}

SignalRestore::~SignalRestore() {
  on_signal_.reset();
  g_state.restore_installed = 0;
}

JobControl::JobControl() {
  make_wake_pipe();
  // Calls the key reader makes meanwhile go on after a handler.
  install(kJobSignals, {give_back_terminal_and_stop, take_terminal_again, window_changed},
          SA_RESTART, g_state.job);
}

JobControl::~JobControl() { uninstall(kJobSignals, g_state.job); }

int JobControl::wake_fd() { return g_state.wake_read; }

bool JobControl::take_redraw() {
  if (g_state.wake_read < 0) return false;
  bool asked = false;
  char drained[kResumeCapacity];
  while (::read(g_state.wake_read, drained, sizeof drained) > 0) asked = true;
  return asked;
}

ResumeBytes::ResumeBytes(int out_fd, std::string_view bytes) {
  g_state.resume_fd = out_fd;
  g_state.resume_length = std::min(bytes.size(), kResumeCapacity);
  std::memcpy(g_state.resume, bytes.data(), g_state.resume_length);
  g_state.resume_active = 1;
}

ResumeBytes::~ResumeBytes() { g_state.resume_active = 0; }

}  // namespace platform
