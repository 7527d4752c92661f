#include "console/std_driver.h"

#include "platform/os_error.h"
#include "platform/terminal_charset.h"
#include "platform/terminal_io.h"

namespace console {

std::string stream_text(std::string_view bytes, bool utf8) {
  std::string out;
  out.reserve(bytes.size());
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') continue;
    out += bytes[i];
  }
  return utf8 ? platform::cp850_to_utf8(out) : out;
}

namespace {

constexpr int kNoKeyboard = -1;

}  // namespace

StdDriver::StdDriver(int out_fd, int in_fd, std::optional<bool> utf8)
    : out_fd_(out_fd), utf8_(utf8 ? *utf8 : platform::locale_is_utf8()), keyboard_(in_fd, out_fd) {
  if (!platform::is_terminal(in_fd) || platform::is_terminal(out_fd)) return;
  question_terminal_ = platform::ControllingTerminal::open();
  const int asked_at = question_terminal_.is_open() ? question_terminal_.fd() : kNoKeyboard;
  keyboard_ = platform::TerminalKeyboard(asked_at, asked_at);
}

std::string StdDriver::description() const {
  return std::string("std: stream console on standard output, 80x25 screen model, ") +
         (utf8_ ? "code page 850 written as UTF-8" : "bytes written as they are");
}

ScreenSize StdDriver::size() const {
  return ScreenSize{platform::kFallbackSize.rows, platform::kFallbackSize.columns};
}

// Output to a reader that has gone is dropped, and the run goes on as it
// would; any other failure is kept for the end of the run to tell.
void StdDriver::stream(std::string_view bytes) {
  const std::uint16_t code = platform::write_all_telling(out_fd_, stream_text(bytes, utf8_));
  if (output_failure_ == 0 && code != platform::kBrokenPipe) output_failure_ = code;
}

// Nothing waits on this write: a terminal that has gone loses the question,
// and the key read that follows finds it gone.
void StdDriver::ask_apart(std::string_view bytes) {
  platform::write_all(question_terminal_.fd(), stream_text(bytes, utf8_));
}

Key StdDriver::read_key(std::optional<std::chrono::milliseconds> timeout) {
  return keyboard_.read_key(timeout, false, utf8_);
}

}  // namespace console
