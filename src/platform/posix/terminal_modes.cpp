#include "platform/terminal_modes.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <termios.h>
#include <unistd.h>

namespace platform {
namespace {

constexpr std::array<int, 4> kEndingSignals = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
constexpr std::size_t kResetCapacity = 256;

// What the signal handler reads. Written only outside the handler, and
// each "active" flag is set after the data it guards.
struct HandlerState {
  volatile std::sig_atomic_t raw_active = 0;
  int raw_fd = -1;
  struct termios saved_modes {};
  volatile std::sig_atomic_t restore_installed = 0;
  int out_fd = -1;
  char reset[kResetCapacity] = {};
  std::size_t reset_length = 0;
  std::array<struct sigaction, kEndingSignals.size()> previous{};
  std::array<bool, kEndingSignals.size()> handled{};
};

HandlerState g_state;

void give_back_terminal_and_reraise(int signal_number) {
  int saved_errno = errno;
  if (g_state.raw_active != 0) ::tcsetattr(g_state.raw_fd, TCSANOW, &g_state.saved_modes);
  if (g_state.restore_installed != 0 && g_state.reset_length > 0) {
    ssize_t written = ::write(g_state.out_fd, g_state.reset, g_state.reset_length);
    (void)written;
  }
  struct sigaction default_action {};
  default_action.sa_handler = SIG_DFL;
  sigemptyset(&default_action.sa_mask);
  ::sigaction(signal_number, &default_action, nullptr);
  // Delivered when the handler returns, with the default action.
  ::raise(signal_number);
  errno = saved_errno;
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
  // a signal.
  modes.c_lflag &= static_cast<tcflag_t>(~(ECHO | ICANON | IEXTEN | ISIG));
  // VMIN 0, VTIME 0: a read returns at once with what is there; poll waits.
  modes.c_cc[VMIN] = 0;
  modes.c_cc[VTIME] = 0;
  return modes;
}

}  // namespace

RawMode::RawMode(int fd) : fd_(fd) {
  struct termios modes {};
  if (::isatty(fd) != 1 || ::tcgetattr(fd, &modes) != 0) return;
  g_state.raw_fd = fd;
  g_state.saved_modes = modes;
  g_state.raw_active = 1;
  struct termios raw = raw_modes_from(modes);
  // TCSANOW: keys typed before the wait are kept, not thrown away.
  if (::tcsetattr(fd, TCSANOW, &raw) != 0) {
    g_state.raw_active = 0;
    return;
  }
  active_ = true;
}

RawMode::~RawMode() {
  if (!active_) return;
  ::tcsetattr(fd_, TCSANOW, &g_state.saved_modes);
  g_state.raw_active = 0;
}

void end_as_on_hangup() {
  sigset_t hangup;
  sigemptyset(&hangup);
  sigaddset(&hangup, SIGHUP);
  ::sigprocmask(SIG_UNBLOCK, &hangup, nullptr);
  give_back_terminal_and_reraise(SIGHUP);
  // The signal is delivered before raise returns; this is only reached if
  // it could not be.
  ::_exit(128 + SIGHUP);
}

SignalRestore::SignalRestore(int out_fd, const std::string& reset) {
  g_state.out_fd = out_fd;
  g_state.reset_length = std::min(reset.size(), kResetCapacity);
  std::memcpy(g_state.reset, reset.data(), g_state.reset_length);
  g_state.restore_installed = 1;
  for (std::size_t i = 0; i < kEndingSignals.size(); ++i) {
    struct sigaction previous {};
    ::sigaction(kEndingSignals[i], nullptr, &previous);
    g_state.handled[i] = previous.sa_handler != SIG_IGN;
    if (!g_state.handled[i]) continue;
    struct sigaction action {};
    action.sa_handler = give_back_terminal_and_reraise;
    sigemptyset(&action.sa_mask);
    ::sigaction(kEndingSignals[i], &action, &g_state.previous[i]);
  }
}

SignalRestore::~SignalRestore() {
  for (std::size_t i = 0; i < kEndingSignals.size(); ++i) {
    if (g_state.handled[i]) ::sigaction(kEndingSignals[i], &g_state.previous[i], nullptr);
    g_state.handled[i] = false;
  }
  g_state.restore_installed = 0;
}

}  // namespace platform
