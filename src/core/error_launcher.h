// Making, raising and launching RuntimeError records.
//
// A service makes a record (make_error), launches it to the installed
// handler and acts on the answer: retry, default, a substitute value, or a
// stop because the handler ended the process. The launcher checks the
// handler's answer against what the record allows and guards the nesting
// depth; failures of the handling itself are unrecoverable.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "core/call_stack.h"
#include "core/runtime_error.h"
#include "core/settings.h"
#include "core/unrecoverable.h"

namespace core {

using ErrorHandler = std::function<Value(RuntimeError&)>;

class ErrorLauncher {
 public:
  ErrorLauncher(CallStack& stack, const Settings& settings, const Unrecoverable& stop)
      : stack_(stack), settings_(settings), stop_(stop) {}

  // A record with the defaults, describing the call stack as it is now.
  RuntimeError new_error() const;
  // new_error filled with these values; an empty subsystem becomes "BASE",
  // an absent description the message-table text of the general code.
  RuntimeError make_error(std::uint16_t severity, const std::string& subsystem,
                          std::uint16_t general_code, std::uint16_t subsystem_code,
                          std::optional<std::string> description,
                          const std::string& operation, std::uint16_t os_code,
                          unsigned flags) const;

  ErrorAnswer launch_error(RuntimeError& error);
  // The handler's substitute value; nothing when a quit was already pending.
  std::optional<Value> launch_error_substitute(RuntimeError& error);

  // The raise family: make, fill ARGS, launch, give back the answer.
  ErrorAnswer raise_base(std::uint16_t general_code, std::uint16_t subsystem_code,
                         const std::string& operation, ValueList args = {});
  ErrorAnswer raise_base_os(std::uint16_t general_code, std::uint16_t subsystem_code,
                            const std::string& operation, std::uint16_t os_code,
                            unsigned flags, ValueList args = {});
  std::optional<Value> raise_base_substitute(std::uint16_t general_code,
                                             std::uint16_t subsystem_code,
                                             const std::string& operation,
                                             ValueList args = {});
  ErrorAnswer raise_table_command(std::uint16_t general_code, std::uint16_t subsystem_code,
                                  const std::string& operation);

  // Returns the handler in force; a given handler replaces it.
  ErrorHandler set_error_handler(ErrorHandler handler);
  ErrorHandler error_handler() const { return handler_; }

  int launch_depth() const { return launch_depth_; }
  std::uint16_t last_os_error() const { return last_os_error_; }
  // Forgets the OS code of the last error launched (between runs).
  void forget_last_error() { last_os_error_ = 0; }

 private:
  // Guards the handler's preconditions (one installed, the nesting depth
  // under ERRORLOOP), remembers the error's OS code and calls the handler
  // inside the handler mark; false when a quit was already pending.
  bool run_handler(RuntimeError& error, Value& result);
  // The handler's answer to one launch. When a quit is pending (before or
  // after the handler), a raiser inside a handler gets nothing and returns
  // at once; any other raiser is ended.
  std::optional<Value> handler_answer(RuntimeError& error);
  // A quit request pending after the handler: the raiser stops.
  [[noreturn]] void stop_raiser() const;

  CallStack& stack_;
  const Settings& settings_;
  const Unrecoverable& stop_;
  ErrorHandler handler_;
  int launch_depth_ = 0;
  std::uint16_t last_os_error_ = 0;
};

}  // namespace core
