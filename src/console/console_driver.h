// ConsoleDriver: the adapter between the screen model and a real console.
//
// The screen model calls it in this order: start (which tells the size),
// then for every flush the changed spans (show_span) followed by one
// refresh with the cursor, the bell when a BEL was written, and stop at
// exit. A stream driver also receives every byte written at the cursor
// (stream), since it shows output as a stream rather than as cells.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "console/cell.h"
#include "platform/key_decoder.h"

namespace console {

using Key = platform::Key;
using KeyCode = platform::KeyCode;

struct ScreenSize {
  int rows = 0;
  int columns = 0;
};

// What a console showed when its driver started: the cells of its top-left
// `rows` x `columns` region, row by row, and where its cursor was.
struct ShownContents {
  int rows = 0;
  int columns = 0;
  std::vector<Cell> cells;
  CursorState cursor;
};

// Why a console could not be set up: the unrecoverable stop start-up ends
// the process with (core/error_codes.h: kConsoleFailure when no console
// could be had, kScreenDriverFailure when the driver cannot work the one
// it got) and its text.
struct StartFailure {
  int code;
  std::string text;
  bool operator==(const StartFailure&) const = default;
};

class ConsoleDriver {
 public:
  virtual ~ConsoleDriver() = default;

  // One line that names the driver (the "INFO" switch shows it).
  virtual std::string description() const = 0;

  // Sets up the console; the failure when it cannot be set up.
  virtual std::optional<StartFailure> start() = 0;
  // Gives the console back as it was found, leaving what was printed on it.
  // Safe to call more than once.
  virtual void stop() = 0;

  // The screen's size; valid after start. A driver whose window changes
  // size tells the new one from the redraw on (see set_redraw).
  virtual ScreenSize size() const = 0;
  // True for a console that shows cells at positions; false for a stream.
  virtual bool full_screen() const = 0;
  // False where colours are switched off (NO_COLOR): cells show as plain
  // text or in reverse video (console::without_colour).
  virtual bool colours() const { return true; }
  // What the console showed at start, for a driver that can read it back;
  // the screen then starts from it. Absent: the screen starts blank.
  virtual std::optional<ShownContents> shown_contents() const { return std::nullopt; }
  // What the console shows now, read again after bytes went to it past the
  // driver (a direct write to a standard stream). Absent: it cannot be read.
  virtual std::optional<ShownContents> read_shown() { return std::nullopt; }

  // Bytes written at the cursor, before the model handles them.
  virtual void stream(std::string_view bytes) { (void)bytes; }
  // The OS error code of the first output the console could not take for a
  // reason other than a reader that has gone (a full disk, a device error);
  // 0 when there was none.
  virtual std::uint16_t output_failure() const { return 0; }
  // Cells of one row that differ from what the console shows.
  virtual void show_span(int row, int column, std::span<const Cell> cells) = 0;
  // Ends a flush: shows what the spans drew and puts the cursor. A cursor
  // outside the screen is shown as hidden.
  virtual void refresh(const CursorState& cursor) = 0;
  // The tone of a BEL.
  virtual void bell() = 0;

  virtual bool keyboard_present() const = 0;
  // True when the line-mode question is asked apart from the console's
  // output, at the terminal its keys come from, because the output goes
  // elsewhere (a file): the output then never holds the question.
  virtual bool asks_apart() const { return false; }
  // Bytes of such a question, written where it is asked.
  virtual void ask_apart(std::string_view bytes) { (void)bytes; }
  // One key, waiting at most `timeout` (no limit when absent); code none
  // when the time ran out or there is no keyboard; code resized when the
  // window changed size meanwhile (the screen was drawn again at it).
  virtual Key read_key(std::optional<std::chrono::milliseconds> timeout) = 0;
  // What sizes the screen to size() and draws every cell and the cursor
  // again, for a driver whose console loses what it shows (given back for
  // a stop, or a window that changed size); the driver calls it only while
  // it waits for a key. None: nothing.
  virtual void set_redraw(std::function<void()> redraw) { (void)redraw; }
};

}  // namespace console
