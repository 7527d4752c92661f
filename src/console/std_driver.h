// StdDriver: the console as a plain stream on standard output.
//
// For pipes, files, cron and CI. Every byte written at the cursor goes to
// the output unchanged, except that the pair CR LF becomes a single LF.
// Clearing, cursor moves and cell drawing write nothing; the screen model
// (80 columns, 25 rows) is still kept behind it. It is not a full-screen
// console. Keys are read when standard input is a terminal; otherwise
// every read answers none at once.
#pragma once

#include <string>
#include <string_view>

#include "console/console_driver.h"
#include "platform/terminal_keyboard.h"

namespace console {

// The stream form of bytes written at the cursor: CR LF becomes LF.
std::string stream_text(std::string_view bytes);

class StdDriver : public ConsoleDriver {
 public:
  explicit StdDriver(int out_fd = 1, int in_fd = 0);

  std::string description() const override;
  std::optional<std::string> start() override { return std::nullopt; }
  void stop() override {}
  ScreenSize size() const override;
  bool full_screen() const override { return false; }
  void stream(std::string_view bytes) override;
  void show_span(int, int, std::span<const Cell>) override {}
  void refresh(const CursorState&) override {}
  // A BEL already went out with the stream.
  void bell() override {}
  bool keyboard_present() const override { return keyboard_.present(); }
  Key read_key(std::optional<std::chrono::milliseconds> timeout) override;

 private:
  int out_fd_;
  platform::TerminalKeyboard keyboard_;
};

}  // namespace console
