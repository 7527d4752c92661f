/*
 * Keeps a grid of cells as the model of a text screen and sends a ConsoleDriver just the spans in
 * which it differs from a second grid, the copy of what the console is taken to show. Operations
 * write into the model and mark the rows they touch; flush, unless a batching level holds it back,
 * compares the marked rows with the copy, brings the copy up to date and has the driver refresh
 * with the cursor. The grids differ in row stride: the model is as wide as the widest size since
 * start, the copy as wide as the screen is now. start comes first, and the driver it is given must
 * stay alive until stop or detach.
 */
#include "console/screen.h"

#include <algorithm>
#include <limits>

#include "console/colour.h"

namespace console {
namespace {

// The four bytes write_console acts on. Other bytes, control codes such as tab included, are
// stored in cells as plain characters.
constexpr std::uint8_t kBell = 0x07;
constexpr std::uint8_t kBackspace = 0x08;
constexpr std::uint8_t kLineFeed = 0x0A;
constexpr std::uint8_t kCarriageReturn = 0x0D;
// Plain characters are collected into runs of at most this many bytes.
constexpr std::size_t kLongestRun = 512;
// The largest screen in either direction. Drivers size the screen to what
// the user sees (a terminal, the Windows console's window); a size beyond
// this is used from its top left, which bounds the memory of the model's
// two copies of the cells.
constexpr int kLargestSide = 4096;
// A rectangle larger than this many cells is not saved.
constexpr std::int64_t kLargestSavedRect = std::int64_t{1} << 24;
// What the shown copy holds where the console's contents are unknown: no
// cell of the model ever equals it, so it is always drawn.
constexpr Cell kUnknownCell{0xFFFF, 0xFF, 0xFF};
constexpr std::size_t kFrameParts = 8;

// Limits instead of wrapping: 3000000000 becomes 2147483647, so a position far off the screen
// stays off it on the same side.
int to_int(std::int64_t n) {
  return static_cast<int>(std::clamp<std::int64_t>(n, std::numeric_limits<int>::min(),
                                                   std::numeric_limits<int>::max()));
}

// The frame's eight characters: missing ones repeat the last one given, a
// frame of none is all blanks.
std::string frame_parts(std::string_view frame) {
  // A frame of "+-" gives "+-------": the corner stands first and the dash fills the seven other
  // places. Bytes past the eighth are cut here; draw_box reads the ninth from the frame itself.
  std::string parts(frame.substr(0, kFrameParts));
  if (parts.empty()) parts = std::string(1, static_cast<char>(kClearCharacter));
  parts.resize(kFrameParts, parts.back());
  return parts;
}

}  // namespace

// Pending bytes of write_console that lie side by side in one row, the first at row, column. Empty
// bytes mean that no run is pending, whatever the position says.
struct Screen::Run {
  int row = 0;
  int column = 0;
  std::string bytes;
};

void Screen::start(ConsoleDriver& driver, std::string_view colour_setting) {
  ScreenSize size = driver.size();
  // At least one row and column keeps max_row and max_col at 0 or more, which the clamping of the
  // cursor in write_console depends on.
  rows_ = std::clamp(size.rows, 1, kLargestSide);
  columns_ = std::clamp(size.columns, 1, kLargestSide);
  kept_rows_ = rows_;
  kept_columns_ = columns_;
  // Must come before the cells are filled, as standard_colour reads the table set here.
  set_colours(colour_setting);
  std::size_t count = static_cast<std::size_t>(rows_) * static_cast<std::size_t>(columns_);
  cells_.assign(count, Cell{kClearCharacter, standard_colour(), 0});
  shown_.assign(count, kUnknownCell);
  row_changed_.assign(static_cast<std::size_t>(rows_), true);
  cursor_row_ = 0;
  cursor_col_ = 0;
  shape_ = CursorShape::normal;
  batching_ = 0;
  blink_ = true;
  if (auto contents = driver.shown_contents()) take_shown_contents(*contents);
  // Set only once the grids and the cursor are ready, since started() tests this pointer. It has
  // to precede flush, which would otherwise do nothing.
  driver_ = &driver;
  flush();
}

// Writes the same cells to the model and to the shown copy, so the next comparison finds them
// equal. Where the contents are smaller than the screen, the remaining cells of both grids stay as
// they were; where larger, the excess is left out.
void Screen::take_shown_contents(const ShownContents& contents) {
  if (contents.rows < 0 || contents.columns < 0 ||
      contents.cells.size() <
          static_cast<std::size_t>(contents.rows) * static_cast<std::size_t>(contents.columns)) {
    // Contents with fewer cells than their size claims would be read past their end, so they are
    // passed over whole, cursor included.
    return;
  }
  const int rows = std::min(contents.rows, rows_);
  const int columns = std::min(contents.columns, columns_);
  for (int row = 0; row < rows; ++row) {
    for (int column = 0; column < columns; ++column) {
      const std::size_t from = static_cast<std::size_t>(row) *
                                   static_cast<std::size_t>(contents.columns) +
                               static_cast<std::size_t>(column);
      at(row, column) = contents.cells[from];
      shown_[static_cast<std::size_t>(row) * static_cast<std::size_t>(columns_) +
             static_cast<std::size_t>(column)] = contents.cells[from];
    }
  }
  cursor_row_ = contents.cursor.row;
  cursor_col_ = contents.cursor.column;
}

void Screen::forget_shown() {
  std::fill(shown_.begin(), shown_.end(), kUnknownCell);
  // The rows must be marked as well: show_changed_rows skips an unmarked row without looking at
  // its shown copy.
  std::fill(row_changed_.begin(), row_changed_.end(), true);
}

void Screen::stop() {
  if (!started()) return;
  // An open batching level would make flush return before it draws, and the last changes would be
  // lost with the grids.
  batching_ = 0;
  flush();
  detach();
}

// With all sizes at 0, inside and kept refuse every position, so queries no longer index the
// emptied vectors. The cursor, shape and colours keep their values.
void Screen::detach() {
  driver_ = nullptr;
  rows_ = 0;
  columns_ = 0;
  kept_rows_ = 0;
  kept_columns_ = 0;
  cells_.clear();
  shown_.clear();
  row_changed_.clear();
}

// Shrinking leaves the model's storage alone and only moves the edges. From 25 x 80 to 10 x 40 the
// kept size stays 25 x 80; going on to 30 x 60 makes it 30 x 80. Nothing is drawn here: the next
// flush that is not held back draws the whole screen.
void Screen::resize(int rows, int columns) {
  if (!started()) return;
  rows = std::clamp(rows, 1, kLargestSide);
  columns = std::clamp(columns, 1, kLargestSide);
  keep_at_least(rows, columns);
  rows_ = rows;
  columns_ = columns;
  // Rebuilt rather than adjusted, because its stride is the screen's width and the old cells would
  // lie at wrong positions.
  shown_.assign(static_cast<std::size_t>(rows_) * static_cast<std::size_t>(columns_), kUnknownCell);
  row_changed_.assign(static_cast<std::size_t>(rows_), true);
}

// The kept size grows in each direction separately and never shrinks while the screen is started.
// New cells are blanks in the standard colour.
void Screen::keep_at_least(int rows, int columns) {
  if (rows <= kept_rows_ && columns <= kept_columns_) return;
  const int new_rows = std::max(rows, kept_rows_);
  const int new_columns = std::max(columns, kept_columns_);
  std::vector<Cell> cells(
      static_cast<std::size_t>(new_rows) * static_cast<std::size_t>(new_columns),
      Cell{kClearCharacter, standard_colour(), 0});
  // Copied row by row, as a wider grid puts the start of each row after the first at a new offset.
  for (int row = 0; row < kept_rows_; ++row) {
    auto from = cells_.begin() + static_cast<std::ptrdiff_t>(row) * kept_columns_;
    std::copy(from, from + kept_columns_,
              cells.begin() + static_cast<std::ptrdiff_t>(row) * new_columns);
  }
  cells_ = std::move(cells);
  kept_rows_ = new_rows;
  kept_columns_ = new_columns;
}

void Screen::set_colours(std::string_view colour_setting) {
  colours_ = colour_table_from_text(colour_setting);
}

bool Screen::inside(int row, int column) const {
  return row >= 0 && row < rows_ && column >= 0 && column < columns_;
}

bool Screen::kept(int row, int column) const {
  return row >= 0 && row < kept_rows_ && column >= 0 && column < kept_columns_;
}

// Checks nothing, so callers test inside or kept first. The stride is kept_columns_, not columns_.
Cell& Screen::at(int row, int column) {
  return cells_[static_cast<std::size_t>(row) * static_cast<std::size_t>(kept_columns_) +
                static_cast<std::size_t>(column)];
}

const Cell& Screen::kept_cell(int row, int column) const {
  // The result is a reference, so the answer for an outside position needs an object that outlives
  // the call.
  static const Cell outside;
  if (!kept(row, column)) return outside;
  return cells_[static_cast<std::size_t>(row) * static_cast<std::size_t>(kept_columns_) +
                static_cast<std::size_t>(column)];
}

const Cell& Screen::cell(int row, int column) const {
  static const Cell outside;
  // Tested against the screen first, so that cells kept beyond its edges do not show up in
  // queries.
  return inside(row, column) ? kept_cell(row, column) : outside;
}

std::string Screen::row_text(int row) const {
  std::string text;
  for (int column = 0; column < columns_ && row >= 0 && row < rows_; ++column) {
    text += static_cast<char>(cell(row, column).character);
  }
  return text;
}

// Positions off the screen are dropped silently, which lets the drawing methods pass corners and
// rows without clipping them. Only the row is marked; the caller flushes.
void Screen::set_cell(int row, int column, std::uint8_t character, std::uint8_t colour) {
  if (!inside(row, column)) return;
  at(row, column) = Cell{character, colour, 0};
  row_changed_[static_cast<std::size_t>(row)] = true;
}

void Screen::set_kept_cell(int row, int column, Cell cell) {
  if (!kept(row, column)) return;
  at(row, column) = cell;
  // A cell beyond the edges has nothing to show, and its row may have no entry in row_changed_.
  if (inside(row, column)) row_changed_[static_cast<std::size_t>(row)] = true;
}

// Runs over the kept width, so what lies beyond the right edge is overwritten too.
void Screen::fill_row(int row, std::uint8_t character, std::uint8_t colour) {
  for (int column = 0; column < kept_columns_; ++column) {
    set_kept_cell(row, column, Cell{character, colour, 0});
  }
}

// The cells kept beyond the edges are cleared too: a cleared screen has
// nothing to show again.
bool Screen::clear_screen() {
  if (!started()) return false;
  for (int row = 0; row < kept_rows_; ++row) fill_row(row, kClearCharacter, standard_colour());
  return flush();
}

bool Screen::set_cursor(int row, int column) {
  if (!started()) return false;
  cursor_row_ = row;
  cursor_col_ = column;
  return flush();
}

bool Screen::set_cursor(const core::Value& row, const core::Value& column) {
  if (!row.is_number() || !column.is_number()) return false;
  return set_cursor(to_int(row.as_truncated()), to_int(column.as_truncated()));
}

bool Screen::set_cursor_shape(int shape) {
  if (!started()) return false;
  // A number out of range leaves the shape as it was, but the call still flushes and answers true.
  if (shape >= 0 && shape <= static_cast<int>(CursorShape::special2)) {
    shape_ = static_cast<CursorShape>(shape);
  }
  return flush();
}

// Works without a driver and draws nothing; the mode is only stored.
bool Screen::blink_mode(std::optional<bool> on) {
  bool before = blink_;
  if (on) blink_ = *on;
  return before;
}

bool Screen::begin_display() {
  if (!started()) return false;
  ++batching_;
  return true;
}

bool Screen::end_display() {
  if (!started()) return false;
  // The count is unsigned: lowering it at 0 would wrap to a huge value and hold back every later
  // flush.
  if (batching_ > 0) --batching_;
  return flush();
}

// The driver gets the bytes twice over: raw through stream, and as cell changes through the
// flushes in end_run. Printable bytes gather in a run, which is closed by a control byte, the last
// column, the length limit or the end of the input, so that text before a bell is shown before it
// sounds.
bool Screen::write_console(std::string_view bytes) {
  if (!started()) return false;
  driver_->stream(bytes);
  // The cursor is brought into the screen first.
  int row = std::clamp(cursor_row_, 0, max_row());
  int column = std::clamp(cursor_col_, 0, max_col());
  cursor_row_ = row;
  cursor_col_ = column;
  Run run;
  bool bell = false;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    auto byte = static_cast<std::uint8_t>(bytes[i]);
    switch (byte) {
      case kBell:
        bell = true;
        break;
      case kBackspace:
        backspace(run, row, column);
        break;
      case kLineFeed:
        column = 0;
        ++row;
        break;
      case kCarriageReturn:
        column = 0;
        // CR LF is taken as one step and so flushes once. If the pair is split over two calls, the
        // cursor still ends in the same place.
        if (i + 1 < bytes.size() && static_cast<std::uint8_t>(bytes[i + 1]) == kLineFeed) {
          ++i;
          ++row;
        }
        break;
      default:
        if (run.bytes.empty()) run = Run{row, column, {}};
        run.bytes += static_cast<char>(byte);
        ++column;
        // Wrapping happens at once, not at the next byte. On 25 x 80, a byte written at row 24,
        // column 79 sets row 25, column 0; end_run then scrolls by one and leaves the cursor at
        // row 24, column 0.
        if (column > max_col()) {
          // The byte landed in the last column; the next starts a new row.
          column = 0;
          ++row;
        } else if (run.bytes.size() < kLongestRun) {
          // The run stays pending; the other ways out of the switch reach end_run.
          continue;
        }
        break;
    }
    end_run(run, row, column, bell);
  }
  end_run(run, row, column, bell);
  return true;
}

// At column 0 it goes back to the last column of the row above, and at the top left it does
// nothing. A pending run never wraps, so its last byte is always the cell just left of the cursor:
// "ab" and a backspace turn the run into "a" and a blank, with the cursor on the blank.
void Screen::backspace(Run& run, int& row, int& column) const {
  if (column > 0) {
    --column;
  } else if (row > 0) {
    --row;
    column = max_col();
  } else {
    return;
  }
  // The cell the cursor moved back onto becomes a blank: the run's last
  // byte when a run is pending (it lies there), else a run of one blank.
  if (run.bytes.empty()) {
    run = Run{row, column, {}};
  } else {
    run.bytes.pop_back();
  }
  run.bytes += static_cast<char>(kClearCharacter);
}

void Screen::end_run(Run& run, int& row, int& column, bool& bell) {
  // Written before any scrolling, as the run's row is counted from the screen as it was when the
  // run began.
  for (std::size_t k = 0; k < run.bytes.size(); ++k) {
    int at_column = run.column + static_cast<int>(k);
    if (at_column > max_col()) break;
    set_cell(run.row, at_column, static_cast<std::uint8_t>(run.bytes[k]), standard_colour());
  }
  run.bytes.clear();
  if (row > max_row()) {
    scroll_up(row - max_row());
    row = max_row();
    column = 0;
  }
  cursor_row_ = row;
  cursor_col_ = column;
  flush();
  // Sounded even while batching holds back the drawing, and reset so that it sounds once.
  if (bell) {
    driver_->bell();
    bell = false;
  }
}

// The screen's rows move whole, with what they keep beyond the right edge;
// rows kept below the screen stay.
void Screen::scroll_up(int count) {
  count = std::min(count, rows_);
  auto width = static_cast<std::ptrdiff_t>(kept_columns_);
  // The ranges overlap, which is fine for a move towards the front. The end is rows_, not
  // kept_rows_, so rows kept below do not slide into view.
  std::move(cells_.begin() + count * width, cells_.begin() + rows_ * width, cells_.begin());
  for (int row = rows_ - count; row < rows_; ++row) {
    fill_row(row, kClearCharacter, standard_colour());
  }
  std::fill(row_changed_.begin(), row_changed_.end(), true);
}

// Stops at the first cell off the screen, so text that starts left of column 0 writes nothing. The
// cursor stays where it is.
bool Screen::put_text(int row, int column, std::uint8_t colour, std::string_view bytes) {
  if (!started()) return false;
  for (std::size_t k = 0; k < bytes.size(); ++k) {
    int at_column = column + static_cast<int>(k);
    if (!inside(row, at_column)) break;
    set_cell(row, at_column, static_cast<std::uint8_t>(bytes[k]), colour);
  }
  return flush();
}

bool Screen::write_at(int row, int column, std::string_view bytes) {
  if (!started()) return false;
  // The extra level holds back the flush in put_text, so that text and cursor reach the driver in
  // a single refresh.
  ++batching_;
  put_text(row, column, standard_colour(), bytes);
  --batching_;
  cursor_row_ = row;
  // The cursor does not wrap: 5 bytes at column 78 leave it at column 83, even on a screen of 80
  // columns.
  cursor_col_ = to_int(std::int64_t{column} + static_cast<std::int64_t>(bytes.size()));
  return flush();
}

bool Screen::fill_cells(int row, int column, std::uint8_t colour, std::uint8_t character,
                        int count) {
  if (!started()) return false;
  // Counted in 64 bits so that column plus count cannot overflow. Column -3 with count 5 gives the
  // range -3 to 2, cut to cells 0 and 1.
  std::int64_t first = column;
  std::int64_t end = first + count;
  first = std::max<std::int64_t>(first, 0);
  end = std::min<std::int64_t>(end, columns_);
  for (std::int64_t c = first; c < end; ++c) set_cell(row, static_cast<int>(c), character, colour);
  return flush();
}

// Both ends are included. A range whose end lies before its start draws nothing, as for the top
// edge of a box two columns wide, where only the corners remain.
void Screen::line_across(int row, int from, int to, std::uint8_t character, std::uint8_t colour) {
  for (int c = std::max(from, 0); c <= std::min(to, max_col()); ++c) {
    set_cell(row, c, character, colour);
  }
}

void Screen::line_down(int column, int from, int to, std::uint8_t character, std::uint8_t colour) {
  for (int r = std::max(from, 0); r <= std::min(to, max_row()); ++r) {
    set_cell(r, column, character, colour);
  }
}

bool Screen::draw_box(int top, int left, int bottom, int right, std::string_view frame,
                      std::uint8_t colour) {
  if (!started()) return false;
  if (top > bottom) std::swap(top, bottom);
  if (left > right) std::swap(left, right);
  const std::string parts = frame_parts(frame);
  auto part = [&](std::size_t i) { return static_cast<std::uint8_t>(parts[i]); };
  // A box of one row is a plain line of the top character, and one of a single column a line of
  // the right-hand character; neither has corners or a fill.
  if (top == bottom) {
    line_across(top, left, right, part(1), colour);
  } else if (left == right) {
    line_down(left, top, bottom, part(3), colour);
  } else {
    set_cell(top, left, part(0), colour);
    line_across(top, left + 1, right - 1, part(1), colour);
    set_cell(top, right, part(2), colour);
    line_down(right, top + 1, bottom - 1, part(3), colour);
    set_cell(bottom, right, part(4), colour);
    line_across(bottom, left + 1, right - 1, part(5), colour);
    set_cell(bottom, left, part(6), colour);
    line_down(left, top + 1, bottom - 1, part(7), colour);
    if (frame.size() > kFrameParts) {
      auto fill = static_cast<std::uint8_t>(frame[kFrameParts]);
      // Cut to the screen's rows before looping, so a box reaching far outside costs no more than
      // the screen's height.
      for (int r = std::max(top + 1, 0); r <= std::min(bottom - 1, max_row()); ++r) {
        line_across(r, left + 1, right - 1, fill, colour);
      }
    }
  }
  return flush();
}

std::optional<std::string> Screen::save_rect(int top, int left, int bottom, int right) const {
  if (!started()) return std::nullopt;
  std::int64_t height = std::int64_t{bottom} - top + 1;
  std::int64_t width = std::int64_t{right} - left + 1;
  // An empty rectangle gives an empty string, which callers can tell from the nullopt of a screen
  // not started or a rectangle too large.
  if (height <= 0 || width <= 0) return std::string();
  if (height * width > kLargestSavedRect) return std::nullopt;
  std::string bytes;
  bytes.reserve(static_cast<std::size_t>(height * width * 2));
  for (std::int64_t r = 0; r < height; ++r) {
    for (std::int64_t k = 0; k < width; ++k) {
      Cell c = kept_cell(to_int(top + r), to_int(left + k));
      bytes += static_cast<char>(c.character);
      bytes += static_cast<char>(c.colour);
    }
  }
  return bytes;
}

bool Screen::restore_rect(int top, int left, int bottom, int right, std::string_view bytes) {
  if (!started()) return false;
  std::int64_t width = std::int64_t{right} - left + 1;
  std::int64_t height = std::int64_t{bottom} - top + 1;
  if (width <= 0 || height <= 0) return flush();
  // The bytes are written back in the order save_rect gave them, as far
  // as they go.
  std::int64_t cells = std::min<std::int64_t>(height * width, bytes.size() / 2);
  for (std::int64_t k = 0; k < cells; ++k) {
    auto row = static_cast<int>(top + k / width);
    auto column = static_cast<int>(left + k % width);
    set_kept_cell(row, column,
                  Cell{static_cast<std::uint8_t>(bytes[static_cast<std::size_t>(2 * k)]),
                       static_cast<std::uint8_t>(bytes[static_cast<std::size_t>(2 * k + 1)]), 0});
  }
  return flush();
}

bool Screen::flush() {
  if (!started()) return false;
  // Answers true although nothing is drawn: the changed rows stay marked for the flush after the
  // last level closes.
  if (batching_ > 0) return true;
  show_changed_rows();
  // Called even when no cell differs, since the cursor or its shape may have changed.
  driver_->refresh(CursorState{cursor_row_, cursor_col_, shape_});
  return true;
}

// Sends one span per row, from the first differing cell to the last, equal cells between them
// included. With "abcde" shown and "abXdY" in the model, first is 2 and last is 4, so "XdY" is
// sent.
void Screen::show_changed_rows() {
  auto width = static_cast<std::size_t>(columns_);
  for (int row = 0; row < rows_; ++row) {
    if (!row_changed_[static_cast<std::size_t>(row)]) continue;
    row_changed_[static_cast<std::size_t>(row)] = false;
    auto model = cells_.begin() + static_cast<std::ptrdiff_t>(row * kept_columns_);
    auto shown = shown_.begin() + static_cast<std::ptrdiff_t>(row * width);
    auto [first_model, first_shown] = std::mismatch(model, model + columns_, shown);
    // A marked row can still be equal, for example when a cell was rewritten with the same value.
    if (first_model == model + columns_) continue;
    std::size_t first = static_cast<std::size_t>(first_model - model);
    std::size_t last = width - 1;
    // Needs no lower bound: the cell at first is known to differ, so the loop stops there at the
    // latest.
    while (model[static_cast<std::ptrdiff_t>(last)] == shown[static_cast<std::ptrdiff_t>(last)]) {
      --last;
    }
    std::copy(model + static_cast<std::ptrdiff_t>(first), model + static_cast<std::ptrdiff_t>(last + 1),
              shown + static_cast<std::ptrdiff_t>(first));
    driver_->show_span(row, static_cast<int>(first),
                       std::span<const Cell>(&*(model + static_cast<std::ptrdiff_t>(first)),
                                             last - first + 1));
  }
}

}  // namespace console
