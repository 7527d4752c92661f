#include "tools/inventory/progress_line.h"

#include "platform/terminal_io.h"
#include "tools/shared/shown_text.h"

namespace tools {
namespace {

// A run shorter than this shows no progress at all.
constexpr std::chrono::milliseconds kQuietStart{700};
constexpr std::chrono::milliseconds kRedrawEvery{100};
// Carriage return, then erase to the end of the line.
constexpr const char* kEraseLine = "\r\x1b[K";

}  // namespace

ProgressLine::ProgressLine(int fd, TextEncoding form)
    : fd_(fd),
      form_(form),
      drawable_(platform::takes_control_sequences(fd)),
      started_(Clock::now()),
      drawn_(started_),
      on_signal_(fd, kEraseLine) {}

void ProgressLine::reading(std::size_t done, const std::string& directory) {
  if (!drawable_) return;
  Clock::time_point now = Clock::now();
  if (now - started_ < kQuietStart || now - drawn_ < kRedrawEvery) return;
  if (!platform::in_foreground(fd_)) return lose();
  std::string line = "inventory: " + std::to_string(done) + " read; reading " +
                     shown_name(directory, form_);
  auto columns = static_cast<std::size_t>(platform::terminal_size(fd_).columns);
  // One cell fewer than the width, so the terminal never wraps the line.
  if (columns > 1) line = cut_to_columns(line, columns - 1, form_, "~");
  // No signal sees half a line, nor a line it does not know of.
  const platform::WholeWrite whole;
  platform::write_all(fd_, kEraseLine + line);
  on_signal_.set_shown(true);
  shown_ = true;
  drawn_ = now;
}

void ProgressLine::erase() {
  if (!shown_) return;
  if (!platform::in_foreground(fd_)) return lose();
  const platform::WholeWrite whole;
  platform::write_all(fd_, kEraseLine);
  on_signal_.set_shown(false);
  shown_ = false;
}

void ProgressLine::lose() {
  const platform::WholeWrite whole;
  on_signal_.set_shown(false);
  shown_ = false;
}

}  // namespace tools
