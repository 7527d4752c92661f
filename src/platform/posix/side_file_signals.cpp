#include "platform/side_file_signals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <csignal>
#include <cstring>

#include "platform/ending_signals.h"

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

void remove_watched_files() {
  for (Slot& slot : g_watched) {
    if (slot.in_use != 0) ::unlinkat(slot.directory, slot.path, 0);
  }
}

}  // namespace

void remove_side_files_on_ending_signals() {
  // For the rest of the process.
  static const OnEndingSignal removal(remove_watched_files);
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  ::sigaction(SIGXFSZ, &ignore, nullptr);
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
