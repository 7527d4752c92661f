// MemoryDriver: a console in memory, for tests.
//
// It records what the screen model hands a driver (spans, refreshes,
// bells, streamed bytes) and keeps a grid of what a real console would
// show, and answers key reads from a queue of keys, among which a window
// that changes size. Made readable, it answers read_shown with that grid,
// as a console that can be read back.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "console/console_driver.h"

namespace console {

class MemoryDriver : public ConsoleDriver {
 public:
  struct Span {
    int row = 0;
    int column = 0;
    std::string characters;  // one byte per cell
    std::string colours;     // one colour byte per cell
  };

  explicit MemoryDriver(ScreenSize size = {25, 80}, bool full_screen = true);

  std::string description() const override { return "memory console driver"; }
  std::optional<StartFailure> start() override;
  void stop() override { stopped_ = true; }
  ScreenSize size() const override { return size_; }
  bool full_screen() const override { return full_screen_; }
  void stream(std::string_view bytes) override { streamed_.append(bytes); }
  void show_span(int row, int column, std::span<const Cell> cells) override;
  void refresh(const CursorState& cursor) override;
  void bell() override { ++bells_; }
  bool keyboard_present() const override { return true; }
  Key read_key(std::optional<std::chrono::milliseconds> timeout) override;
  void set_redraw(std::function<void()> redraw) override { redraw_ = std::move(redraw); }
  std::optional<ShownContents> read_shown() override;

  // What the console shows.
  std::string shown_row(int row) const;
  const Cell& shown_cell(int row, int column) const;

  const std::vector<Span>& spans() const { return spans_; }
  void clear_spans() { spans_.clear(); }
  int refreshes() const { return refreshes_; }
  const CursorState& cursor() const { return cursor_; }
  int bells() const { return bells_; }
  const std::string& streamed() const { return streamed_; }
  bool started() const { return started_; }
  bool stopped() const { return stopped_; }

  void set_readable(bool readable) { readable_ = readable; }
  // Bytes that reach the console past the driver, as a direct write to a
  // stream does: they land at the position and the cursor ends after them.
  void write_past_driver(int row, int column, std::string_view text);

  // Keys for later reads; with none left, a read answers none.
  void press(Key key) { keys_.push_back(key); }
  // A window that takes this size at a later read, as a terminal's does:
  // the console loses what it showed, the screen is drawn again at the new
  // size, and the read answers `resized`.
  void press_resize(ScreenSize size);
  // Set to make start fail so.
  void fail_start_with(StartFailure failure) { start_failure_ = std::move(failure); }
  // The timeouts of the reads made so far (-1 for none).
  const std::vector<long long>& read_timeouts() const { return read_timeouts_; }

 private:
  ScreenSize size_;
  bool full_screen_;
  std::vector<Cell> grid_;
  std::vector<Span> spans_;
  CursorState cursor_;
  int refreshes_ = 0;
  int bells_ = 0;
  std::string streamed_;
  bool started_ = false;
  bool stopped_ = false;
  bool readable_ = false;
  std::optional<StartFailure> start_failure_;
  std::deque<Key> keys_;
  std::deque<ScreenSize> resizes_;  // one for each key `resized` in keys_
  std::function<void()> redraw_;
  std::vector<long long> read_timeouts_;
};

}  // namespace console
