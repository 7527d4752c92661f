// Handlers put in for a group of signals and taken out again, leaving a
// signal that was ignored at start ignored: a program started in the
// background, or by a service that ignores SIGINT, keeps that choice.
#pragma once

#include <array>
#include <csignal>
#include <cstddef>

namespace platform {

using SignalHandler = void (*)(int);

// The handlers put in for a group of signals, and what they replaced.
template <std::size_t N>
struct HandlerSet {
  std::array<struct sigaction, N> previous{};
  std::array<bool, N> handled{};
};

// Puts in each signal's handler, except where the signal is ignored; the
// signals in `mask` are held while a handler runs.
template <std::size_t N>
void install(const std::array<int, N>& signals, const std::array<SignalHandler, N>& handlers,
             int flags, HandlerSet<N>& set, const sigset_t* mask = nullptr) {
  for (std::size_t i = 0; i < N; ++i) {
    struct sigaction previous {};
    ::sigaction(signals[i], nullptr, &previous);
    set.handled[i] = previous.sa_handler != SIG_IGN;
    if (!set.handled[i]) continue;
    struct sigaction action {};
    action.sa_handler = handlers[i];
    action.sa_flags = flags;
    if (mask != nullptr) {
      action.sa_mask = *mask;
    } else {
      sigemptyset(&action.sa_mask);
    }
    ::sigaction(signals[i], &action, &set.previous[i]);
  }
}

template <std::size_t N>
void uninstall(const std::array<int, N>& signals, HandlerSet<N>& set) {
  for (std::size_t i = 0; i < N; ++i) {
    if (set.handled[i]) ::sigaction(signals[i], &set.previous[i], nullptr);
    set.handled[i] = false;
  }
}

}  // namespace platform
