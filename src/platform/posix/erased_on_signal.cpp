#include "platform/erased_on_signal.h"

#include <unistd.h>

#include <csignal>
#include <cstring>

namespace platform {
namespace {

constexpr std::size_t kLongestErase = 16;

// What the action reads: it may touch nothing else.
struct ShownLine {
  volatile std::sig_atomic_t shown = 0;
  int fd = -1;
  char erase[kLongestErase] = {};
  std::size_t length = 0;
};
ShownLine g_line;

// Not over the shell's line, where the program has gone to the background.
void erase_line() {
  if (g_line.shown == 0) return;
  if (::tcgetpgrp(g_line.fd) == ::getpgrp()) {
    [[maybe_unused]] const ssize_t written = ::write(g_line.fd, g_line.erase, g_line.length);
  }
  g_line.shown = 0;
}

// The line's bytes are in place before the action is added.
EndingAction line_set_up(int fd, std::string_view erase) {
  g_line.shown = 0;
  g_line.fd = fd;
  g_line.length = erase.size() < kLongestErase ? erase.size() : kLongestErase;
  std::memcpy(g_line.erase, erase.data(), g_line.length);
  return erase_line;
}

}  // namespace

LineErasedOnSignal::LineErasedOnSignal(int fd, std::string_view erase)
    : on_signal_(line_set_up(fd, erase)) {}

LineErasedOnSignal::~LineErasedOnSignal() { g_line.shown = 0; }

void LineErasedOnSignal::set_shown(bool shown) { g_line.shown = shown ? 1 : 0; }

}  // namespace platform
