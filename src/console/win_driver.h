// WinDriver: the Windows console, full screen.
//
// At start it takes hold of the process's console (allocating one when
// there is none), keeps the screen buffer's information and the console
// modes for the restore at exit, moves the window to the top left of the
// buffer and sizes the screen to that window, what the user sees of a
// taller buffer; the screen starts from what the console shows, and takes
// it back after a direct write to a standard stream. Console input takes
// mouse events only, so Ctrl+C arrives as a key; Ctrl+Break and closing
// the console set the break flag. The console shows the bytes in code page
// 850 while the program runs, and gets its own code page back on every
// way out: the exit, an immediate stop, and the control events that end
// the process (Ctrl+C sent as an event, closing, log-off, shut-down).
//
// The spans of a flush are copied into the driver's own cells and written
// with one call per refresh. Without colours (NO_COLOR) a cell is the
// console's plain grey on black or, what a colour set apart, black on
// grey. At exit the buffer and the window get back their sizes; what was
// printed stays, the cursor where the program left it.
#pragma once

#include <memory>

#include "console/console_driver.h"

namespace console {

class WinDriver : public ConsoleDriver {
 public:
  explicit WinDriver(bool colours = true);
  ~WinDriver() override;
  WinDriver(const WinDriver&) = delete;
  WinDriver& operator=(const WinDriver&) = delete;

  std::string description() const override;
  std::optional<StartFailure> start() override;
  void stop() override;
  ScreenSize size() const override;
  bool full_screen() const override { return true; }
  bool colours() const override { return colours_; }
  std::optional<ShownContents> shown_contents() const override;
  std::optional<ShownContents> read_shown() override;
  void show_span(int row, int column, std::span<const Cell> cells) override;
  void refresh(const CursorState& cursor) override;
  void bell() override;
  bool keyboard_present() const override;
  Key read_key(std::optional<std::chrono::milliseconds> timeout) override;

 private:
  struct State;
  bool colours_;
  std::unique_ptr<State> state_;
};

}  // namespace console
