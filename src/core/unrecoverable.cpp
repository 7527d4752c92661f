#include "core/unrecoverable.h"

#include <cstdlib>

#include "core/error_codes.h"
#include "core/error_log_files.h"
#include "core/error_messages.h"
#include "platform/file.h"
#include "platform/os_error.h"
#include "platform/replacement_file.h"
#include "platform/system_messages.h"
#include "platform/terminal_charset.h"
#include "platform/terminal_io.h"

namespace core {
namespace {

constexpr std::size_t kTitleLimit = 63;
constexpr std::size_t kBodyLimit = 1023;
constexpr const char* kLineBreak = "\r\n";

constexpr std::size_t kCopyPieceSize = 4096;

// The log with the text behind its contents is written beside it and then
// takes its place, so the directory holds the old log or the whole new one.
// A log that is there but cannot be read is left as it is, and the text is
// not logged. False when the text is not logged.
bool append_to_error_log(const std::string& text) {
  platform::ReplacementFile log(kDefaultErrorLog, kErrorLogSideFile);
  if (!log.is_open()) return false;
  platform::OpenResult old = platform::open_file_unlinked(kDefaultErrorLog);
  if (!old.ok() && !platform::names_missing_entry(old.os_error)) return false;
  if (old.ok() && !log.copy_from(old.file, kCopyPieceSize)) return false;
  old.file.close();
  if (log.file().write(text).bytes != text.size()) return false;
  return log.commit() == 0;
}

// The error output: the system's debugger channel first, then the stream.
void write_error_output(int fd, const std::string& bytes) {
  platform::send_to_debugger(bytes);
  platform::write_all(fd, bytes);
}

}  // namespace

std::string fill_places(const std::string& format, const std::string& first,
                        const std::string& second) {
  std::string out;
  int filled = 0;
  for (std::size_t i = 0; i < format.size(); ++i) {
    if (filled < 2 && format[i] == '%' && i + 1 < format.size() && format[i + 1] == 's') {
      out += filled == 0 ? first : second;
      ++filled;
      ++i;
    } else {
      out += format[i];
    }
  }
  return out;
}

void Unrecoverable::set_console_hooks(std::function<void()> before_write,
                                      std::function<void()> after_write,
                                      std::function<void()> release) {
  before_write_ = std::move(before_write);
  after_write_ = std::move(after_write);
  release_ = std::move(release);
}

std::string Unrecoverable::title(int code) {
  std::string format = error_message_entry(kUnrecoverableTitleEntry);
  std::string out;
  auto at = format.find("%lu");
  out = format.substr(0, at) + std::to_string(code) + format.substr(at + 3);
  return out.substr(0, kTitleLimit);
}

std::string Unrecoverable::body(int code, const std::optional<std::string>& text,
                                const std::string& first, const std::string& second) {
  std::string format = text ? *text : error_message_entry(code - kUnrecoverableCodeOffset);
  if (!text && (code < kFirstDescribedStop || code > kLastDescribedStop)) format.clear();
  return fill_places(format, first, second).substr(0, kBodyLimit);
}

std::string Unrecoverable::routine_lines() const {
  if (stack_.depth() == 0) return std::string("Called from the exit path") + kLineBreak;
  std::string lines;
  for (std::size_t i = 0; i < stack_.depth(); ++i) {
    const Frame& f = stack_.frame(i);
    lines += "Called from " + std::string(f.name) + "(" + std::to_string(f.line) + ")" + kLineBreak;
  }
  return lines;
}

void Unrecoverable::stop(int code, std::optional<std::string> text, const std::string& first,
                         const std::string& second) const {
  if (intercept_) intercept_(code, title(code) + body(code, text, first, second));
  const bool unlogged = text && !append_to_error_log(fill_places(*text, first, second));
  if (before_write_) before_write_();
  const std::string heading = title(code);
  const std::string message = body(code, text, first, second);
  std::string out = kLineBreak;
  out += heading;
  out += message;
  out += kLineBreak;
  out += routine_lines();
  // The log may hold an earlier text, not to be taken for this one.
  if (unlogged) out += std::string(kDefaultErrorLog) + " could not be written" + kLineBreak;
  write_error_output(error_fd_, utf8_text_ ? platform::cp850_to_utf8(out) : out);
  if (after_write_) after_write_();
  platform::show_error_window(heading, message);
  if (release_) release_();
  std::_Exit(1);
}

}  // namespace core
