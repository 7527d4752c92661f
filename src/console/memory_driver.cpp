/*
 * Plays the console's part in memory: spans are logged and also copied into a row-by-row grid,
 * which the shown_ methods and read_shown report from. Key reads take from a queue, and a resize
 * among the keys replaces the grid and calls the redraw callback before the read returns.
 */
#include "console/memory_driver.h"

#include <algorithm>

namespace console {

// Each side is at least 1, so a size of 0 x 80 becomes 1 x 80 with 80 cells. The grid is sized
// from size_, which must stay declared before it.
MemoryDriver::MemoryDriver(ScreenSize size, bool full_screen)
    : size_{std::max(size.rows, 1), std::max(size.columns, 1)}, full_screen_(full_screen),
      grid_(static_cast<std::size_t>(size_.rows) * static_cast<std::size_t>(size_.columns)) {}

std::optional<StartFailure> MemoryDriver::start() {
  if (start_failure_) return start_failure_;
  started_ = true;
  return std::nullopt;
}

void MemoryDriver::show_span(int row, int column, std::span<const Cell> cells) {
  Span span{row, column, {}, {}};
  for (std::size_t k = 0; k < cells.size(); ++k) {
    span.characters += static_cast<char>(cells[k].character);
    span.colours += static_cast<char>(cells[k].colour);
    // On 80 columns, row 2 and column 5 give index 165. The span must lie inside the grid.
    grid_[static_cast<std::size_t>(row * size_.columns + column) + k] = cells[k];
  }
  spans_.push_back(std::move(span));
}

void MemoryDriver::refresh(const CursorState& cursor) {
  cursor_ = cursor;
  ++refreshes_;
}

void MemoryDriver::press_resize(ScreenSize size) {
  // The key and its size are queued together, and read_key takes both together; a resized key
  // given to press would have no size to take.
  keys_.push_back(Key{KeyCode::resized});
  resizes_.push_back(size);
}

Key MemoryDriver::read_key(std::optional<std::chrono::milliseconds> timeout) {
  read_timeouts_.push_back(timeout ? timeout->count() : -1);
  if (keys_.empty()) return Key{};
  Key key = keys_.front();
  keys_.pop_front();
  if (key.code == KeyCode::resized) {
    // The new size and blank grid come before the redraw, which asks for size() and draws into
    // that grid.
    size_ = resizes_.front();
    resizes_.pop_front();
    grid_.assign(static_cast<std::size_t>(size_.rows) * static_cast<std::size_t>(size_.columns),
                 Cell{});
    if (redraw_) redraw_();
  }
  return key;
}

std::optional<ShownContents> MemoryDriver::read_shown() {
  if (!readable_) return std::nullopt;
  return ShownContents{size_.rows, size_.columns, grid_, cursor_};
}

void MemoryDriver::write_past_driver(int row, int column, std::string_view text) {
  for (char c : text) {
    grid_[static_cast<std::size_t>(row * size_.columns + column++)] =
        Cell{static_cast<std::uint8_t>(c), 0x07, 0};
  }
  // Three bytes written at column 4 leave the cursor at column 7.
  cursor_.row = row;
  cursor_.column = column;
}

std::string MemoryDriver::shown_row(int row) const {
  std::string text;
  for (int column = 0; column < size_.columns; ++column) {
    text += static_cast<char>(shown_cell(row, column).character);
  }
  return text;
}

const Cell& MemoryDriver::shown_cell(int row, int column) const {
  return grid_[static_cast<std::size_t>(row * size_.columns + column)];
}

}  // namespace console
