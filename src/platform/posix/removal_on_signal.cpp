#include "platform/removal_on_signal.h"

#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <cstring>

namespace platform {
namespace {

constexpr std::array<int, 4> kEndingSignals = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
// Files registered at once: a replacement in progress each.
constexpr std::size_t kSlots = 4;
constexpr std::size_t kPathCapacity = 4096;

struct Slot {
  volatile std::sig_atomic_t used = 0;  // set after the path is in place
  char path[kPathCapacity] = {};
};

// What the handler reads. Written only outside the handler.
struct RemovalState {
  std::array<Slot, kSlots> slots;
  int registered = 0;
  std::array<struct sigaction, kEndingSignals.size()> previous{};
  std::array<bool, kEndingSignals.size()> installed{};
};

RemovalState g_removal;

// The action that was in place before ours: a handler of its own runs (the
// terminal's restore re-raises the signal itself); the default action is
// raised, to be delivered when this handler returns.
void pass_on(std::size_t index, int signal_number, siginfo_t* info, void* context) {
  const struct sigaction& before = g_removal.previous[index];
  if ((before.sa_flags & SA_SIGINFO) != 0) {
    before.sa_sigaction(signal_number, info, context);
    return;
  }
  if (before.sa_handler != SIG_DFL && before.sa_handler != SIG_IGN) {
    before.sa_handler(signal_number);
    return;
  }
  struct sigaction default_action {};
  default_action.sa_handler = SIG_DFL;
  sigemptyset(&default_action.sa_mask);
  ::sigaction(signal_number, &default_action, nullptr);
  ::raise(signal_number);
}

void remove_registered_files(int signal_number, siginfo_t* info, void* context) {
  const int saved_errno = errno;
  for (const Slot& slot : g_removal.slots) {
    if (slot.used != 0) ::unlink(slot.path);
  }
  for (std::size_t i = 0; i < kEndingSignals.size(); ++i) {
    if (kEndingSignals[i] == signal_number) pass_on(i, signal_number, info, context);
  }
  errno = saved_errno;
}

void install_handlers() {
  for (std::size_t i = 0; i < kEndingSignals.size(); ++i) {
    struct sigaction current {};
    ::sigaction(kEndingSignals[i], nullptr, &current);
    g_removal.installed[i] = (current.sa_flags & SA_SIGINFO) != 0 || current.sa_handler != SIG_IGN;
    if (!g_removal.installed[i]) continue;
    struct sigaction action {};
    action.sa_sigaction = remove_registered_files;
    action.sa_flags = SA_SIGINFO;
    sigemptyset(&action.sa_mask);
    ::sigaction(kEndingSignals[i], &action, &g_removal.previous[i]);
  }
}

// What was there before comes back, unless somebody has since put another
// handler in place of ours.
void remove_handlers() {
  for (std::size_t i = 0; i < kEndingSignals.size(); ++i) {
    if (!g_removal.installed[i]) continue;
    g_removal.installed[i] = false;
    struct sigaction current {};
    ::sigaction(kEndingSignals[i], nullptr, &current);
    if ((current.sa_flags & SA_SIGINFO) == 0 || current.sa_sigaction != remove_registered_files) {
      continue;
    }
    ::sigaction(kEndingSignals[i], &g_removal.previous[i], nullptr);
  }
}

}  // namespace

RemovedOnSignal::RemovedOnSignal(const std::string& path) {
  if (path.size() >= kPathCapacity) return;
  for (std::size_t i = 0; i < kSlots; ++i) {
    Slot& slot = g_removal.slots[i];
    if (slot.used != 0) continue;
    std::memcpy(slot.path, path.c_str(), path.size() + 1);
    if (g_removal.registered++ == 0) install_handlers();
    slot.used = 1;
    slot_ = static_cast<int>(i);
    return;
  }
}

void RemovedOnSignal::release() {
  if (slot_ < 0) return;
  g_removal.slots[static_cast<std::size_t>(slot_)].used = 0;
  slot_ = -1;
  if (--g_removal.registered == 0) remove_handlers();
}

}  // namespace platform
