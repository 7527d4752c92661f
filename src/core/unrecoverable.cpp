#include "core/unrecoverable.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string_view>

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
// not logged. Whether the text is logged, and what the new log could not
// keep of the old one's rights, in words ("" when it kept them all).
struct Appended {
  bool logged = false;
  std::string unkept;
};

Appended append_to_error_log(const platform::Directory& directory, const std::string& text) {
  platform::ReplacementFile log(directory, kDefaultErrorLog, kErrorLogSideFile);
  if (!log.is_open()) return {};
  platform::OpenResult old = platform::open_file_unlinked(directory, kDefaultErrorLog);
  if (!old.ok() && !platform::names_missing_entry(old.os_error)) return {};
  if (old.ok() && !log.copy_from(old.file, kCopyPieceSize)) return {};
  old.file.close();
  if (log.file().write(text).bytes != text.size()) return {};
  if (log.commit() != 0) return {};
  return Appended{true, log.unkept_text()};
}

// The error output: the system's debugger channel first, then the stream.
void write_error_output(int fd, const std::string& bytes) {
  platform::send_to_debugger(bytes);
  platform::write_all(fd, bytes);
}

// "Called from NAME(LINE)" for every routine running, the innermost first,
// handed to `add` piece by piece.
template <class Add>
void add_routine_lines(const CallStack& stack, Add&& add) {
  if (stack.depth() == 0) {
    add("Called from the exit path");
    add(kLineBreak);
    return;
  }
  for (std::size_t i = 0; i < stack.depth(); ++i) {
    const Frame& f = stack.frame(i);
    char digits[16];
    const char* end = std::to_chars(std::begin(digits), std::end(digits), f.line).ptr;
    add("Called from ");
    add(f.name);
    add("(");
    add(std::string_view(digits, static_cast<std::size_t>(end - digits)));
    add(")");
    add(kLineBreak);
  }
}

// Bytes gathered on the stack and written to a descriptor when full and
// at the end: output that asks for no memory.
class StackOutput {
 public:
  explicit StackOutput(int fd) : fd_(fd) {}
  void add(std::string_view bytes) {
    while (!bytes.empty()) {
      if (used_ == sizeof buffer_) flush();
      const std::size_t taken = std::min(bytes.size(), sizeof buffer_ - used_);
      std::memcpy(buffer_ + used_, bytes.data(), taken);
      used_ += taken;
      bytes.remove_prefix(taken);
    }
  }
  void flush() {
    platform::write_all(fd_, std::string_view(buffer_, used_));
    used_ = 0;
  }

 private:
  int fd_;
  char buffer_[1024];
  std::size_t used_ = 0;
};

// A place filled from a file (a variable's name) as the error stream shows
// it: a control character would drive the terminal, so it is written as
// \xNN; the log keeps the bytes.
std::string shown_place(std::string_view place) {
  constexpr unsigned char kFirstPrintable = 0x20;
  constexpr unsigned char kDelete = 0x7F;
  constexpr char kDigits[] = "0123456789ABCDEF";
  std::string out;
  for (const char c : place) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < kFirstPrintable || byte == kDelete) {
      out += "\\x";
      out += kDigits[byte >> 4];
      out += kDigits[byte & 0xF];
    } else {
      out += c;
    }
  }
  return out;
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
  std::string lines;
  add_routine_lines(stack_, [&](std::string_view piece) { lines += piece; });
  return lines;
}

void Unrecoverable::stop(int code, std::optional<std::string> text, const std::string& first,
                         const std::string& second) const {
  if (intercept_) intercept_(code, title(code) + body(code, text, first, second));
  const Appended appended =
      text ? append_to_error_log(directory_, fill_places(*text, first, second)) : Appended{true, {}};
  const bool unlogged = !appended.logged;
  if (before_write_) before_write_();
  const std::string heading = title(code);
  const std::string message = body(code, text, shown_place(first), shown_place(second));
  std::string out = kLineBreak;
  out += heading;
  out += message;
  out += kLineBreak;
  out += routine_lines();
  // The log may hold an earlier text, not to be taken for this one.
  if (unlogged) out += std::string(kDefaultErrorLog) + " could not be written" + kLineBreak;
  if (!appended.unkept.empty()) {
    out += std::string(kDefaultErrorLog) + ": " + appended.unkept + kLineBreak;
  }
  write_error_output(error_fd_, utf8_text_ ? platform::cp850_to_utf8(out) : out);
  if (after_write_) after_write_();
  platform::show_error_window(heading, message);
  if (release_) release_();
  std::_Exit(1);
}

// As stop() does for a code without a text of its own. The routine names
// are the program's own, in ASCII, so they need no conversion for the
// locale; the debugger channel gets the title and the text.
void Unrecoverable::stop_out_of_memory() const {
  if (intercept_) intercept_(kMemoryExhausted, memory_message_);
  if (before_write_) before_write_();
  platform::send_to_debugger(memory_message_);
  StackOutput out(error_fd_);
  out.add(kLineBreak);
  out.add(memory_message_);
  out.add(kLineBreak);
  add_routine_lines(stack_, [&](std::string_view piece) { out.add(piece); });
  out.flush();
  if (after_write_) after_write_();
  platform::show_error_window(memory_heading_, memory_body_);
  if (release_) release_();
  std::_Exit(1);
}

}  // namespace core
