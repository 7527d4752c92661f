#include "platform/terminal_keyboard.h"

#include <algorithm>
#include <optional>

#include "platform/terminal_io.h"
#include "platform/terminal_modes.h"

namespace platform {
namespace {

// Mouse button presses and releases, reported in the SGR 1006 form.
constexpr std::string_view kMouseOn = "\x1b[?1000h\x1b[?1006h";
constexpr std::string_view kMouseOff = "\x1b[?1006l\x1b[?1000l";
constexpr std::size_t kReadChunk = 256;

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

milliseconds since(Clock::time_point start) {
  return std::chrono::duration_cast<milliseconds>(Clock::now() - start);
}

// Mouse reporting for the lifetime of the object, switched on again when
// the process goes on after a stop.
class MouseReports {
 public:
  MouseReports(int out_fd, bool on) : out_fd_(out_fd), on_(on) {
    if (!on_) return;
    write_all(out_fd_, kMouseOn);
    resume_.emplace(out_fd_, kMouseOn);
  }
  ~MouseReports() {
    if (on_) write_all(out_fd_, kMouseOff);
  }
  MouseReports(const MouseReports&) = delete;
  MouseReports& operator=(const MouseReports&) = delete;

 private:
  int out_fd_;
  bool on_;
  std::optional<ResumeBytes> resume_;
};

}  // namespace

bool TerminalKeyboard::present() const { return is_terminal(in_fd_); }

Key TerminalKeyboard::read_key(std::optional<milliseconds> timeout, bool mouse, bool utf8) {
  if (!present()) return Key{};
  // First in, last out: a stop at any moment finds the terminal given back.
  JobControl job_control;
  RawMode raw(in_fd_);
  MouseReports reports(out_fd_, mouse && is_terminal(out_fd_));
  return wait_for_key(timeout, utf8, raw.stop_character());
}

void TerminalKeyboard::take_bytes(std::string_view bytes, std::optional<char> stop_character) {
  for (;;) {
    const std::size_t stop = stop_character ? bytes.find(*stop_character) : std::string_view::npos;
    std::string_view keys = bytes.substr(0, stop);
    if (!keys.empty()) {
      if (pending_.empty()) pending_since_ = Clock::now();
      pending_.append(keys);
    }
    if (stop == std::string_view::npos) return;
    stop_as_job_control();
    bytes.remove_prefix(stop + 1);
  }
}

Key TerminalKeyboard::wait_for_key(std::optional<milliseconds> timeout, bool utf8,
                                   std::optional<char> stop_character) {
  const Clock::time_point start = Clock::now();
  for (;;) {
    if (JobControl::take_redraw() && redraw_ && redraw_()) return Key{KeyCode::resized};
    std::optional<milliseconds> wait;
    if (!pending_.empty()) {
      DecodedKey decoded = decode_key(pending_, since(pending_since_), utf8);
      if (decoded.complete) {
        pending_.erase(0, decoded.consumed);
        return decoded.key;
      }
      wait = kEscapeTimeout - since(pending_since_);
    }
    if (timeout) {
      milliseconds left = *timeout - since(start);
      if (left > milliseconds(0)) {
        wait = wait ? std::min(*wait, left) : left;
      } else if (pending_.empty()) {
        return Key{};
      }
      // Time is up with a sequence begun: it is finished first.
    }
    WaitResult result = wait_for_input(
        in_fd_, wait ? std::optional(std::max(*wait, milliseconds(0))) : std::nullopt,
        JobControl::wake_fd());
    if (result == WaitResult::woken) continue;
    // A terminal that hangs up is not a key: nothing may be chosen.
    if (result == WaitResult::hung_up) return Key{KeyCode::hung_up};
    if (result == WaitResult::failed) return Key{};
    if (result == WaitResult::timeout) continue;
    char buffer[kReadChunk];
    std::optional<std::size_t> n = read_available(in_fd_, buffer, sizeof buffer);
    if (!n) return Key{KeyCode::hung_up};
    take_bytes(std::string_view(buffer, *n), stop_character);
  }
}

}  // namespace platform
