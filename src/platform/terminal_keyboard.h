// Reading keys from a terminal keyboard.
//
// The terminal is in raw mode only while a key is awaited; mouse reports
// (SGR 1006, button presses) are switched on only for that time as well.
// Bytes that arrive beyond the key read (a paste, a fast typist) are kept
// for the next read.
//
// While a key is awaited the process may be stopped and continued, and the
// window may change size (see JobControl): the terminal is given back and
// taken again, and the redraw callback is called from the wait, so the
// screen is drawn again before the wait goes on; when the window's size
// changed, the wait ends with a key of code `resized`, for the caller to
// lay out what it shows again. The terminal's stop character (Ctrl+Z),
// which raw mode reads as a byte, stops the process as job control would
// have, when the terminal had job control before.
#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "platform/key_decoder.h"

namespace platform {

class TerminalKeyboard {
 public:
  TerminalKeyboard(int in_fd, int out_fd) : in_fd_(in_fd), out_fd_(out_fd) {}

  // A keyboard is there when the input is a terminal.
  bool present() const;

  // One key, waiting at most `timeout` (no limit when absent); a key of
  // code none when the time ran out or when there is no keyboard; of code
  // hung_up when the terminal has hung up, which ends the run for the
  // program (end_as_on_hang_up). With `mouse`, clicks are reported as well.
  Key read_key(std::optional<std::chrono::milliseconds> timeout, bool mouse, bool utf8);

  // What draws the screen again, true when the window's size changed;
  // none: nothing to draw.
  void set_redraw(std::function<bool()> redraw) { redraw_ = std::move(redraw); }

 private:
  Key wait_for_key(std::optional<std::chrono::milliseconds> timeout, bool utf8,
                   std::optional<char> stop_character);
  // Keeps the bytes read for the keys to come; a stop character among them
  // stops the process there and is no key.
  void take_bytes(std::string_view bytes, std::optional<char> stop_character);

  int in_fd_;
  int out_fd_;
  std::string pending_;
  std::chrono::steady_clock::time_point pending_since_{};
  std::function<bool()> redraw_;
};

}  // namespace platform
