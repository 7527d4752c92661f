#include "platform/side_file_signals.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <cstring>

#include "platform/posix/signal_handlers.h"

namespace platform {
namespace {

constexpr std::size_t kWatched = 4;
constexpr std::size_t kLongestName = 4096;

// What the handler reads: it may touch nothing else. A slot's name is
// written before it is marked in use, and marked free before it is reused,
// with the ending signals held throughout.
struct Slot {
  int directory = 0;  // the descriptor the path is relative to
  char path[kLongestName] = {};
  volatile std::sig_atomic_t in_use = 0;
};
Slot g_watched[kWatched];
HandlerSet<kEndingSignals.size()> g_handlers;

sigset_t ending_set() {
  sigset_t set;
  sigemptyset(&set);
  for (const int s : kEndingSignals) sigaddset(&set, s);
  return set;
}

// Removes the watched files, then lets the signal do what it did before:
// it waits, blocked, until the handler returns under the earlier action.
void on_ending_signal(int signal_number) {
  const int saved = errno;
  for (Slot& slot : g_watched) {
    if (slot.in_use != 0) ::unlinkat(slot.directory, slot.path, 0);
  }
  restore_previous(kEndingSignals, g_handlers, signal_number);
  ::raise(signal_number);
  errno = saved;
}

}  // namespace

void remove_side_files_on_ending_signals() {
  install(kEndingSignals, on_ending_signal, 0, g_handlers);
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  ::sigaction(SIGXFSZ, &ignore, nullptr);
}

EndingSignalsHeld::EndingSignalsHeld() {
  const sigset_t set = ending_set();
  sigset_t before;
  sigemptyset(&before);
  ::pthread_sigmask(SIG_BLOCK, &set, &before);
  for (std::size_t i = 0; i < kEndingSignals.size(); ++i) {
    if (sigismember(&before, kEndingSignals[i]) == 1) held_before_ |= 1u << i;
  }
}

EndingSignalsHeld::~EndingSignalsHeld() {
  sigset_t released;
  sigemptyset(&released);
  for (std::size_t i = 0; i < kEndingSignals.size(); ++i) {
    if ((held_before_ & (1u << i)) == 0) sigaddset(&released, kEndingSignals[i]);
  }
  ::pthread_sigmask(SIG_UNBLOCK, &released, nullptr);
}

SideFileWatch::SideFileWatch(const Directory& base, const std::string& path) {
  if (path.empty() || path.size() >= kLongestName) return;
  const EndingSignalsHeld held;
  for (std::size_t i = 0; i < kWatched; ++i) {
    if (g_watched[i].in_use != 0) continue;
    g_watched[i].directory = base.descriptor();
    std::memcpy(g_watched[i].path, path.c_str(), path.size() + 1);
    g_watched[i].in_use = 1;
    slot_ = static_cast<int>(i);
    return;
  }
}

SideFileWatch::~SideFileWatch() {
  if (slot_ < 0) return;
  const EndingSignalsHeld held;
  g_watched[slot_].in_use = 0;
}

}  // namespace platform
