// The immediate stop for failures that leave nothing to ask a handler about.
//
// It appends the error's own text to "error.log" in the runtime's
// directory, writes a numbered title,
// the text and the active routines to standard error (and a line saying so
// when the text could not be logged), gives the console back through the
// clean-up hook the console registered, and ends the process with exit
// code 1. No record is made, no handler runs, and the
// normal exit path does not run.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "core/call_stack.h"
#include "core/error_codes.h"
#include "platform/directory.h"
#include "platform/standard_streams.h"

namespace core {

class Unrecoverable {
 public:
  // `directory` holds the error log.
  Unrecoverable(const CallStack& stack, const platform::Directory& directory)
      : stack_(stack), directory_(directory) {}

  // Called before a direct write to standard error (the screen is shown
  // first), after it (the screen takes back what the console shows) and, at
  // the stop, to give the console back as it was found.
  void set_console_hooks(std::function<void()> before_write, std::function<void()> after_write,
                         std::function<void()> release);

  // Where the error output goes: standard error unless the "STDERR" switch
  // named another handle.
  void set_error_output(int fd) { error_fd_ = fd; }
  int error_output() const { return error_fd_; }
  // A person reads the error output: with `utf8` its code-page-850 bytes
  // 0x80-0xFF are written as UTF-8, as the locale's character set asks. The
  // log keeps the bytes as they are.
  void set_utf8_text(bool utf8) { utf8_text_ = utf8; }

  // A reader of many installations in one process takes a stop as the
  // failure of the installation it was reading. When set, this is called
  // first with the code and the title and text of the stop; it must leave
  // by an exception, and then nothing is written and the process goes on.
  using Interception = std::function<void(int code, const std::string& message)>;
  void set_interception(Interception take) { intercept_ = std::move(take); }

  [[noreturn]] void stop(int code, std::optional<std::string> text = std::nullopt,
                         const std::string& first = {},
                         const std::string& second = {}) const;
  // The same stop for exhausted memory (kMemoryExhausted), which allocates
  // nothing of its own: its title and text are made with the stop, and the
  // routines are written from a buffer on the stack.
  [[noreturn]] void stop_out_of_memory() const;

  // The pieces of the stop, for their tests.
  static std::string title(int code);
  static std::string body(int code, const std::optional<std::string>& text,
                          const std::string& first, const std::string& second);
  std::string routine_lines() const;

 private:
  const CallStack& stack_;
  const platform::Directory& directory_;
  std::function<void()> before_write_;
  std::function<void()> after_write_;
  std::function<void()> release_;
  Interception intercept_;
  // Made ahead, for stop_out_of_memory.
  const std::string memory_heading_ = title(kMemoryExhausted);
  const std::string memory_body_ = body(kMemoryExhausted, std::nullopt, {}, {});
  const std::string memory_message_ = memory_heading_ + memory_body_;
  int error_fd_ = platform::kStandardError;
  bool utf8_text_ = false;
};

// Fills up to two "%s" places of `format` in order, copying every other
// byte as it is: bytes read from files never act as a format.
std::string fill_places(const std::string& format, const std::string& first,
                        const std::string& second);

}  // namespace core
