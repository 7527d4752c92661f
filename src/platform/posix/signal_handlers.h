// Handlers put in for a group of signals and taken out again, leaving a
// signal that was ignored at start ignored: a program started in the
// background, or by a service that ignores SIGINT, keeps that choice.
#pragma once

#include <array>
#include <csignal>
#include <cstddef>

namespace platform {

// The signals that end a program unless it catches them.
inline constexpr std::array<int, 4> kEndingSignals = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

using SignalHandler = void (*)(int);

// The handlers put in for a group of signals, and what they replaced.
template <std::size_t N>
struct HandlerSet {
  std::array<struct sigaction, N> previous{};
  std::array<bool, N> handled{};
};

// Puts in each signal's handler, except where the signal is ignored.
template <std::size_t N>
void install(const std::array<int, N>& signals, const std::array<SignalHandler, N>& handlers,
             int flags, HandlerSet<N>& set) {
  for (std::size_t i = 0; i < N; ++i) {
    struct sigaction previous {};
    ::sigaction(signals[i], nullptr, &previous);
    set.handled[i] = previous.sa_handler != SIG_IGN;
    if (!set.handled[i]) continue;
    struct sigaction action {};
    action.sa_handler = handlers[i];
    action.sa_flags = flags;
    sigemptyset(&action.sa_mask);
    ::sigaction(signals[i], &action, &set.previous[i]);
  }
}

// One handler for every signal of the group.
template <std::size_t N>
void install(const std::array<int, N>& signals, SignalHandler handler, int flags,
             HandlerSet<N>& set) {
  std::array<SignalHandler, N> handlers;
  handlers.fill(handler);
  install(signals, handlers, flags, set);
}

template <std::size_t N>
void uninstall(const std::array<int, N>& signals, HandlerSet<N>& set) {
  for (std::size_t i = 0; i < N; ++i) {
    if (set.handled[i]) ::sigaction(signals[i], &set.previous[i], nullptr);
    set.handled[i] = false;
  }
}

// Gives `signal_number` back the action it had before the group's handler
// (safe in a signal handler).
template <std::size_t N>
void restore_previous(const std::array<int, N>& signals, const HandlerSet<N>& set,
                      int signal_number) {
  for (std::size_t i = 0; i < N; ++i) {
    if (signals[i] == signal_number) ::sigaction(signal_number, &set.previous[i], nullptr);
  }
}

}  // namespace platform
