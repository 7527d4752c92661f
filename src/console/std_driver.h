// StdDriver: the console as a plain stream on standard output.
//
// For pipes, files, cron and CI. Every byte written at the cursor goes to
// the output unchanged, except that the pair CR LF becomes a single LF;
// in a UTF-8 locale the bytes 0x80-0xFF go out as the UTF-8 of their
// code-page-850 characters (ASCII and control bytes stay as they are).
// Clearing, cursor moves and cell drawing write nothing; the screen model
// (80 columns, 25 rows) is still kept behind it. It is not a full-screen
// console. Keys are read when standard input is a terminal; otherwise
// every read answers none at once. When standard output is not a terminal
// but standard input is, the line-mode question is asked at the
// controlling terminal and its keys are read there, so that the person
// sees what is asked and the output never holds it; a process without a
// controlling terminal has no keyboard, and nothing waits for an answer
// nobody can give.
#pragma once

#include <string>
#include <string_view>

#include "console/console_driver.h"
#include "platform/controlling_terminal.h"
#include "platform/standard_streams.h"
#include "platform/terminal_keyboard.h"

namespace console {

// The stream form of bytes written at the cursor: CR LF becomes LF, and
// with `utf8` the bytes 0x80-0xFF become UTF-8.
std::string stream_text(std::string_view bytes, bool utf8 = false);

class StdDriver : public ConsoleDriver {
 public:
  // `utf8` absent: from the locale, decided here once.
  explicit StdDriver(int out_fd = platform::kStandardOutput, int in_fd = platform::kStandardInput, std::optional<bool> utf8 = std::nullopt);

  std::string description() const override;
  std::optional<StartFailure> start() override { return std::nullopt; }
  void stop() override {}
  ScreenSize size() const override;
  bool full_screen() const override { return false; }
  void stream(std::string_view bytes) override;
  std::uint16_t output_failure() const override { return output_failure_; }
  void show_span(int, int, std::span<const Cell>) override {}
  void refresh(const CursorState&) override {}
  // A BEL already went out with the stream.
  void bell() override {}
  bool keyboard_present() const override { return keyboard_.present(); }
  Key read_key(std::optional<std::chrono::milliseconds> timeout) override;
  bool asks_apart() const override { return question_terminal_.is_open(); }
  void ask_apart(std::string_view bytes) override;

 private:
  int out_fd_;
  bool utf8_;
  std::uint16_t output_failure_ = 0;
  platform::ControllingTerminal question_terminal_;
  platform::TerminalKeyboard keyboard_;
};

}  // namespace console
