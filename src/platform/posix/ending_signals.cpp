#include "platform/ending_signals.h"

#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <mutex>

#include "platform/posix/signal_handlers.h"

namespace platform {
namespace {

// The signals that end a program unless it catches them.
constexpr std::array<int, 4> kEndingSignals = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

constexpr std::size_t kMostActions = 8;

// One action of the chain: `order` is 0 while the entry is free, else the
// place of the action among those added (the handler runs the highest
// first). The action is stored before its order, and the order cleared
// before the entry is reused.
struct Entry {
  std::atomic<EndingAction> action{nullptr};
  std::atomic<unsigned> order{0};
};

// What the handler reads: it may touch nothing else. The entries, the
// handler's presence and what it replaced change only under `changing`,
// outside the handler.
struct Chain {
  Entry entries[kMostActions];
  unsigned next_order = 1;
  std::size_t present = 0;
  HandlerSet<kEndingSignals.size()> handlers;
  std::atomic<int> writing{0};   // WholeWrites alive
  std::atomic<int> deferred{0};  // a signal that came meanwhile
  std::mutex changing;
};
Chain g_chain;

static_assert(std::atomic<EndingAction>::is_always_lock_free &&
                  std::atomic<unsigned>::is_always_lock_free &&
                  std::atomic<int>::is_always_lock_free,
              "the handler reads these without a lock");

sigset_t ending_set() {
  sigset_t set;
  sigemptyset(&set);
  for (const int s : kEndingSignals) sigaddset(&set, s);
  return set;
}

// The actions present, the last added first.
void run_actions() {
  unsigned below = UINT_MAX;
  for (;;) {
    const Entry* next = nullptr;
    unsigned next_order = 0;
    for (const Entry& entry : g_chain.entries) {
      const unsigned order = entry.order.load();
      if (order != 0 && order < below && order > next_order) {
        next = &entry;
        next_order = order;
      }
    }
    if (next == nullptr) return;
    if (const EndingAction action = next->action.load()) action();
    below = next_order;
  }
}

// Gives the signal the action it had before the chain, or its default
// where `forced`.
void give_back_action(int signal_number, bool forced) {
  for (std::size_t i = 0; i < kEndingSignals.size(); ++i) {
    if (kEndingSignals[i] != signal_number) continue;
    if (!forced && g_chain.handlers.handled[i]) {
      ::sigaction(signal_number, &g_chain.handlers.previous[i], nullptr);
      return;
    }
  }
  struct sigaction default_action {};
  default_action.sa_handler = SIG_DFL;
  sigemptyset(&default_action.sa_mask);
  ::sigaction(signal_number, &default_action, nullptr);
}

// Runs the actions once, the other ending signals held meanwhile, then
// lets the signal do what it did before the chain. Inside the handler or
// out of it, the signal is delivered here under that action.
void end_with(int signal_number, bool forced) {
  const sigset_t ending = ending_set();
  sigset_t before;
  ::pthread_sigmask(SIG_BLOCK, &ending, &before);
  run_actions();
  give_back_action(signal_number, forced);
  ::raise(signal_number);
  sigset_t this_one;
  sigemptyset(&this_one);
  sigaddset(&this_one, signal_number);
  ::pthread_sigmask(SIG_UNBLOCK, &this_one, nullptr);
  // Still here: the signal's earlier action was a handler that returned.
  ::pthread_sigmask(SIG_SETMASK, &before, nullptr);
}

// A signal while a write is held up (a reader that does not read, a
// terminal stopped with Ctrl-S) waits for its end; a second one does not.
void on_ending_signal(int signal_number) {
  const int saved = errno;
  int none = 0;
  if (g_chain.writing.load() == 0 || !g_chain.deferred.compare_exchange_strong(none, signal_number)) {
    end_with(signal_number, false);
  }
  errno = saved;
}

void put_in_handler() {
  const sigset_t mask = ending_set();
  std::array<SignalHandler, kEndingSignals.size()> handlers;
  handlers.fill(on_ending_signal);
  // A write the signal interrupts while the signal waits goes on.
  install(kEndingSignals, handlers, SA_RESTART, g_chain.handlers, &mask);
}

}  // namespace

OnEndingSignal::OnEndingSignal(EndingAction action) {
  const EndingSignalsHeld held;
  const std::lock_guard<std::mutex> lock(g_chain.changing);
  for (std::size_t i = 0; i < kMostActions; ++i) {
    Entry& entry = g_chain.entries[i];
    if (entry.order.load() != 0) continue;
    entry.action.store(action);
    entry.order.store(g_chain.next_order++);
    slot_ = static_cast<int>(i);
    if (g_chain.present++ == 0) put_in_handler();
    return;
  }
}

OnEndingSignal::~OnEndingSignal() {
  if (slot_ < 0) return;
  const EndingSignalsHeld held;
  const std::lock_guard<std::mutex> lock(g_chain.changing);
  g_chain.entries[slot_].order.store(0);
  g_chain.entries[slot_].action.store(nullptr);
  if (--g_chain.present == 0) uninstall(kEndingSignals, g_chain.handlers);
}

WholeWrite::WholeWrite() { ++g_chain.writing; }

WholeWrite::~WholeWrite() {
  if (--g_chain.writing != 0) return;
  const int signal_number = g_chain.deferred.exchange(0);
  if (signal_number != 0) end_with(signal_number, false);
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

void end_as_on_hang_up() {
  end_with(SIGHUP, true);
  // The signal is delivered before that returns; this is only reached if
  // it could not be.
  ::_exit(128 + SIGHUP);
}

}  // namespace platform
