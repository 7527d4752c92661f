/*
 * Turns a failure into a record, passes it to the installed handler and checks the reply against
 * what the record permits. The raise functions build the record and launch it at once, either for
 * a retry or default answer or for a substitute value. Both launches go through handler_answer,
 * which calls run_handler and then decides what a pending quit means for the raiser. The call
 * stack, shared with the rest of the program, supplies the trace, the quit request and the mark
 * that a handler is running.
 */
#include "core/error_launcher.h"

#include "core/error_codes.h"
#include "core/error_messages.h"

namespace core {

RuntimeError ErrorLauncher::new_error() const {
  RuntimeError error;
  for (std::size_t i = 0; i < stack_.depth(); ++i) {
    const Frame& f = stack_.frame(i);
    // A frame without a name ends the trace, so the frames after it are left out too. When frame 0
    // has none, the procedure fields keep their defaults.
    if (f.name.empty()) break;
    if (i == 0) {
      error.procname = f.name;
      error.procline = f.line;
      error.modulename = f.module;
    }
    error.aastack.push_back(StackEntry{std::string(f.module), std::string(f.name), f.line});
  }
  return error;
}

RuntimeError ErrorLauncher::make_error(std::uint16_t severity, const std::string& subsystem,
                                       std::uint16_t general_code,
                                       std::uint16_t subsystem_code,
                                       std::optional<std::string> description,
                                       const std::string& operation, std::uint16_t os_code,
                                       unsigned flags) const {
  RuntimeError error = new_error();
  error.severity = severity;
  error.subsystem = subsystem.empty() ? "BASE" : subsystem;
  error.gencode = general_code;
  error.subcode = subsystem_code;
  // Only an absent description is looked up; an empty one that was given stays empty.
  error.description = description ? *description : general_code_description(general_code);
  error.operation = operation;
  error.oscode = os_code;
  error.set_flags(flags);
  return error;
}

bool ErrorLauncher::run_handler(RuntimeError& error, Value& result) {
  // A pending quit is tested before the missing handler, so it returns false instead of causing an
  // unrecoverable stop.
  if (stack_.quit_requested()) return false;
  if (!handler_) stop_.stop(kNoErrorHandler);
  std::int64_t limit = settings_.number(setting::errorloop);
  // The depth counts launches already in progress: with a limit of 8, depths 0 to 7 pass and a
  // ninth nested launch stops. The limit is read at each launch, so a changed setting applies to
  // the next one.
  if (launch_depth_ >= limit) stop_.stop(kTooManyHandlerCalls);
  ++launch_depth_;
  // Set before the call so that the handler can already ask for it. An error without an OS code
  // resets it to 0, and a nested launch replaces it.
  last_os_error_ = error.oscode;
  stack_.enter_handler();
  try {
    result = handler_(error);
  } catch (...) {
    // A handler may leave by an exception, such as the quit unwind. Without this undoing, the mark
    // would stay set and the lost level would count against the limit for good.
    stack_.leave_handler();
    --launch_depth_;
    throw;
  }
  stack_.leave_handler();
  --launch_depth_;
  return true;
}

void ErrorLauncher::stop_raiser() const { throw QuitUnwind{}; }

std::optional<Value> ErrorLauncher::handler_answer(RuntimeError& error) {
  Value result;
  bool ran = run_handler(error, result);
  // Quit is tested again because the handler itself may have requested it; its answer is then
  // dropped.
  if (ran && !stack_.quit_requested()) return result;
  // Inside a handler the answer goes back to it; it returns at once.
  if (stack_.handler_running()) return std::nullopt;
  stop_raiser();
}

ErrorAnswer ErrorLauncher::launch_error(RuntimeError& error) {
  std::optional<Value> answer = handler_answer(error);
  if (!answer) return ErrorAnswer::answer_break;
  const Value& result = *answer;
  // The answer must be logical: true needs a record that allows retry, false one that allows
  // default. A record that allows substitution is refused here whatever the answer, and belongs to
  // launch_error_substitute.
  bool accepted = result.is_logical() && !error.can_substitute() &&
                  (result.as_logical() ? error.can_retry() : error.can_default());
  if (!accepted) stop_.stop(kErrorRecoveryFailure);
  if (result.as_logical()) {
    // The count lives in the caller's record, so it grows only when the same record is launched
    // again; the raise functions make a new one at each call.
    ++error.tries;
    return ErrorAnswer::answer_retry;
  }
  return ErrorAnswer::answer_default;
}

std::optional<Value> ErrorLauncher::launch_error_substitute(RuntimeError& error) {
  std::optional<Value> answer = handler_answer(error);
  // The answer may be of any type, nil included. Only the record's flag is checked, and only after
  // the handler has run.
  if (answer && !error.can_substitute()) stop_.stop(kErrorRecoveryFailure);
  return answer;
}

ErrorAnswer ErrorLauncher::raise_base(std::uint16_t general_code, std::uint16_t subsystem_code,
                                      const std::string& operation, ValueList args) {
  RuntimeError error = make_error(kSeverityError, "BASE", general_code, subsystem_code,
                                  std::nullopt, operation, 0, 0);
  error.args = std::move(args);
  return launch_error(error);
}

ErrorAnswer ErrorLauncher::raise_base_os(std::uint16_t general_code,
                                         std::uint16_t subsystem_code,
                                         const std::string& operation, std::uint16_t os_code,
                                         unsigned flags, ValueList args) {
  RuntimeError error = make_error(kSeverityError, "BASE", general_code, subsystem_code,
                                  std::nullopt, operation, os_code, flags);
  error.args = std::move(args);
  return launch_error(error);
}

std::optional<Value> ErrorLauncher::raise_base_substitute(std::uint16_t general_code,
                                                          std::uint16_t subsystem_code,
                                                          const std::string& operation,
                                                          ValueList args) {
  RuntimeError error = make_error(kSeverityError, "BASE", general_code, subsystem_code,
                                  std::nullopt, operation, 0, flag_can_substitute);
  error.args = std::move(args);
  return launch_error_substitute(error);
}

ErrorAnswer ErrorLauncher::raise_table_command(std::uint16_t general_code,
                                               std::uint16_t subsystem_code,
                                               const std::string& operation) {
  // Only a work area not in use lets the handler answer false to go on; other codes are raised
  // with no flags.
  unsigned flags = general_code == kWorkareaNotInUse ? flag_can_default : 0u;
  RuntimeError error = make_error(kSeverityError, "DBCMD", general_code, subsystem_code,
                                  std::nullopt, operation, 0, flags);
  return launch_error(error);
}

ErrorHandler ErrorLauncher::set_error_handler(ErrorHandler handler) {
  ErrorHandler previous = handler_;
  // An empty handler leaves the present one in force, so this call can read the handler but not
  // remove it.
  if (handler) handler_ = std::move(handler);
  return previous;
}

}  // namespace core
