#include "platform/erased_on_signal.h"

#include <signal.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <cstring>

#include "platform/posix/signal_handlers.h"

namespace platform {
namespace {

constexpr std::size_t kLongestErase = 16;

// What the handler reads: it may touch nothing else.
struct ShownLine {
  volatile std::sig_atomic_t shown = 0;
  volatile std::sig_atomic_t writing = 0;   // WholeWrites alive
  volatile std::sig_atomic_t deferred = 0;  // a signal that came meanwhile
  int fd = -1;
  char erase[kLongestErase] = {};
  std::size_t length = 0;
  HandlerSet<kEndingSignals.size()> handlers;
};
ShownLine g_line;

// Erases the line, then lets the signal do what it did before: raised
// again under the earlier action, it comes once this handler has returned
// (or at once, outside one).
void end_with(int signal_number) {
  if (g_line.shown != 0) {
    [[maybe_unused]] const ssize_t written = ::write(g_line.fd, g_line.erase, g_line.length);
    g_line.shown = 0;
  }
  restore_previous(kEndingSignals, g_line.handlers, signal_number);
  ::raise(signal_number);
}

// A second signal while a write is held up (a reader that does not read, a
// terminal stopped with Ctrl-S) ends the program at once.
void on_ending_signal(int signal_number) {
  const int saved = errno;
  if (g_line.writing != 0 && g_line.deferred == 0) {
    g_line.deferred = signal_number;
  } else {
    end_with(signal_number);
  }
  errno = saved;
}

}  // namespace

LineErasedOnSignal::LineErasedOnSignal(int fd, std::string_view erase) {
  g_line.fd = fd;
  g_line.length = erase.size() < kLongestErase ? erase.size() : kLongestErase;
  std::memcpy(g_line.erase, erase.data(), g_line.length);
  // A write the signal interrupts goes on, and is then written whole.
  install(kEndingSignals, on_ending_signal, SA_RESTART, g_line.handlers);
}

LineErasedOnSignal::~LineErasedOnSignal() {
  g_line.shown = 0;
  uninstall(kEndingSignals, g_line.handlers);
}

void LineErasedOnSignal::set_shown(bool shown) { g_line.shown = shown ? 1 : 0; }

WholeWrite::WholeWrite() { g_line.writing = g_line.writing + 1; }

WholeWrite::~WholeWrite() {
  g_line.writing = g_line.writing - 1;
  if (g_line.writing != 0 || g_line.deferred == 0) return;
  const int signal_number = g_line.deferred;
  g_line.deferred = 0;
  end_with(signal_number);
}

}  // namespace platform
