// Screen: the text screen model.
//
// A grid of cells with a cursor, a colour table and a batching count,
// shown through a ConsoleDriver. Every operation that changes cells or the
// cursor ends with a flush: while the batching count is 0 the rows that
// changed are compared with the shown copy and only the differing span of
// each row goes to the driver, followed by one refresh.
//
// The screen can be given a new size while it runs (a terminal window that
// changed size): it is then that size, as if it had started at it, but the
// cells it held beyond the new edges are kept, so that a window that shrinks
// and grows back shows them again. Saving and restoring a rectangle reach
// those kept cells too, so that what an alert box covered is put back
// whole whatever the size meanwhile.
//
// Before start and after stop the screen is not started: every operation
// does nothing and answers false (queries answer as for a 0 x 0 screen).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/cell.h"
#include "console/console_driver.h"
#include "core/value.h"

namespace console {

class Screen {
 public:
  // Sizes the screen to the started driver, with the colour table of
  // `colour_setting` and the normal cursor shape. When the driver read
  // what its console showed, the screen starts from those cells (which
  // then need no drawing) with the cursor where the console had it; else
  // it starts blank, the cursor at row 0, column 0, and as the shown copy
  // is unknown the first flush draws every cell.
  void start(ConsoleDriver& driver, std::string_view colour_setting);
  // Closes every batching level, flushes and lets go of the driver (the
  // driver's own stop is the caller's). The screen is then not started.
  void stop();
  // Lets go of the driver at once, without showing anything more.
  void detach();
  // The screen becomes `rows` x `columns`; every cell it holds stays where
  // it is. What the console shows becomes unknown, as after forget_shown.
  void resize(int rows, int columns);
  bool started() const { return driver_ != nullptr; }

  int rows() const { return rows_; }
  int columns() const { return columns_; }
  int max_row() const { return rows_ - 1; }
  int max_col() const { return columns_ - 1; }

  int cursor_row() const { return cursor_row_; }
  int cursor_col() const { return cursor_col_; }
  CursorShape cursor_shape() const { return shape_; }
  // The cell at a position inside the screen.
  const Cell& cell(int row, int column) const;
  // The characters of one row, one byte per cell.
  std::string row_text(int row) const;

  const std::vector<std::uint8_t>& colours() const { return colours_; }
  std::uint8_t standard_colour() const { return colours_.empty() ? kClearColour : colours_[0]; }
  void set_colours(std::string_view colour_setting);

  bool clear_screen();
  // The position is stored as given, also outside the screen.
  bool set_cursor(int row, int column);
  // Both must be numbers (cut to whole numbers); otherwise nothing happens.
  bool set_cursor(const core::Value& row, const core::Value& column);
  // Shapes 0-4; any other number is passed over.
  bool set_cursor_shape(int shape);
  // The mode before the call; sets it when given.
  bool blink_mode(std::optional<bool> on = std::nullopt);

  unsigned display_count() const { return batching_; }
  bool begin_display();
  // Lowers a count above 0 by one, then flushes.
  bool end_display();

  // Writes at the cursor with BEL, BS, LF, CR and CR LF handled, wrapping
  // at the last column and scrolling at the last row.
  bool write_console(std::string_view bytes);

  bool put_text(int row, int column, std::uint8_t colour, std::string_view bytes);
  bool write_at(int row, int column, std::string_view bytes);
  bool fill_cells(int row, int column, std::uint8_t colour, std::uint8_t character, int count);
  // `frame`: top-left, top, top-right, right, bottom-right, bottom,
  // bottom-left, left, and an optional fill character.
  bool draw_box(int top, int left, int bottom, int right, std::string_view frame,
                std::uint8_t colour);
  // Two bytes per cell (character, colour), row by row; a cell outside the
  // screen is saved as the clear character in the clear colour, unless the
  // screen keeps it from a larger size.
  std::optional<std::string> save_rect(int top, int left, int bottom, int right) const;
  bool restore_rect(int top, int left, int bottom, int right, std::string_view bytes);

  // Shows what changed, when no batching level is open.
  bool flush();

  // After bytes reached the console past the screen: the cells and the
  // cursor become what the console shows, which then needs no drawing.
  void take_shown_contents(const ShownContents& contents);
  // The same for a console that cannot be read: what it shows becomes
  // unknown, so the next flush draws every cell and puts the cursor.
  void forget_shown();

 private:
  struct Run;

  bool inside(int row, int column) const;
  // Inside the cells kept: the screen, and what it keeps beyond its edges.
  bool kept(int row, int column) const;
  // A kept cell; outside them, the clear character in the clear colour.
  const Cell& kept_cell(int row, int column) const;
  Cell& at(int row, int column);
  void set_cell(int row, int column, std::uint8_t character, std::uint8_t colour);
  // Sets a kept cell, on the screen or beyond its edges.
  void set_kept_cell(int row, int column, Cell cell);
  // Makes room for at least `rows` x `columns` kept cells.
  void keep_at_least(int rows, int columns);
  void fill_row(int row, std::uint8_t character, std::uint8_t colour);
  // The cells of a line that lie on the screen.
  void line_across(int row, int from, int to, std::uint8_t character, std::uint8_t colour);
  void line_down(int column, int from, int to, std::uint8_t character, std::uint8_t colour);
  void scroll_up(int count);
  void backspace(Run& run, int& row, int& column) const;
  // Writes the run's bytes, scrolls when the row went below the screen,
  // stores the cursor, flushes and sounds a remembered bell.
  void end_run(Run& run, int& row, int& column, bool& bell);
  void show_changed_rows();

  ConsoleDriver* driver_ = nullptr;
  int rows_ = 0;
  int columns_ = 0;
  int kept_rows_ = 0;     // the kept cells: at least the screen's size
  int kept_columns_ = 0;
  std::vector<Cell> cells_;  // kept_rows_ x kept_columns_
  std::vector<Cell> shown_;
  std::vector<bool> row_changed_;
  int cursor_row_ = 0;
  int cursor_col_ = 0;
  CursorShape shape_ = CursorShape::normal;
  std::vector<std::uint8_t> colours_;
  unsigned batching_ = 0;
  bool blink_ = true;
};

}  // namespace console
