// TermDriver: the console on a real terminal, full screen.
//
// The screen is the terminal's visible window (its size from the terminal,
// 80 x 25 when it does not tell). The terminal's former contents cannot be
// read, so the model starts blank and the first flush draws every cell.
// Each refresh is one buffer written at once. There is no alternate
// screen: what the program printed stays on the terminal after exit, with
// the cursor where the program left it, and the shell's prompt starts on
// a line of its own: on the next row when the cursor is past a row's
// start. Colours, cursor shape and visibility are given back at stop and
// when a signal ends the process. Without colours (NO_COLOR) the cells
// show as plain text or in reverse video.
// While a key is awaited, a stop gives them back as well and the continue
// takes the terminal again; then, and when the window changes size, the
// terminal is cleared and the whole screen drawn again, at the window's
// new size: the screen takes that size, as if the program had started at
// it, and the key read answers `resized` so that an alert is laid out
// again for it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "console/console_driver.h"
#include "platform/standard_streams.h"
#include "platform/terminal_keyboard.h"
#include "platform/terminal_modes.h"

namespace console {

// The control sequence that sets a colour byte's foreground and background.
std::string colour_sequence(std::uint8_t colour);

class TermDriver : public ConsoleDriver {
 public:
  struct Options {
    int out_fd = platform::kStandardOutput;
    int in_fd = platform::kStandardInput;
    std::optional<bool> utf8;  // absent: from the locale
    bool colours = true;
    bool restore_on_signals = true;
  };

  TermDriver() : TermDriver(Options{}) {}
  explicit TermDriver(Options options);
  ~TermDriver() override;
  TermDriver(const TermDriver&) = delete;
  TermDriver& operator=(const TermDriver&) = delete;

  std::string description() const override;
  std::optional<StartFailure> start() override;
  void stop() override;
  ScreenSize size() const override { return size_; }
  bool full_screen() const override { return true; }
  bool colours() const override { return options_.colours; }
  // The terminal cannot be read back; after bytes that went to it past this
  // driver, its cursor is no longer where the driver put it.
  std::optional<ShownContents> read_shown() override;
  void show_span(int row, int column, std::span<const Cell> cells) override;
  void refresh(const CursorState& cursor) override;
  void bell() override;
  bool keyboard_present() const override { return keyboard_.present(); }
  Key read_key(std::optional<std::chrono::milliseconds> timeout) override;
  void set_redraw(std::function<void()> redraw) override { redraw_ = std::move(redraw); }

 private:
  struct ShownCursor {
    int row = 0;
    int column = 0;
    CursorShape shape = CursorShape::normal;
    bool visible = true;
  };

  bool inside(const CursorState& cursor) const;
  std::string colour_change(std::uint8_t colour) const;
  // Brings the cursor to where the shell's prompt is to start, on a line of
  // its own.
  std::string line_for_the_prompt() const;
  std::string cursor_sequences(const CursorState& cursor, bool drew);
  // The terminal's contents are lost: all of it drawn again, at the
  // window's present size; true when that size is new.
  bool draw_again();

  Options options_;
  bool utf8_;
  ScreenSize size_;  // the window's size when a key was last awaited
  bool started_ = false;
  std::string frame_;                   // spans drawn since the last refresh
  std::uint8_t frame_colour_;           // the colour frame_'s sequences leave set
  std::optional<ShownCursor> shown_;    // none: what the terminal shows is unknown
  std::unique_ptr<platform::SignalRestore> signal_restore_;
  platform::TerminalKeyboard keyboard_;
  std::function<void()> redraw_;
};

}  // namespace console
