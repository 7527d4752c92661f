#include "errors/default_error_handler.h"

#include "core/error_codes.h"
#include "errors/error_log.h"
#include "errors/error_texts.h"
#include "errors/trace_entry.h"
#include "platform/os_error.h"
#include "platform/standard_streams.h"

namespace errors {
namespace {

using core::Value;


std::string routine_text(const std::string& name, int line) {
  return name + "(" + std::to_string(line) + ")";
}

// True when the handler is already running further out: it failed while
// handling an earlier error.
bool handler_is_reentered(const core::CallStack& stack) {
  // Frame 0 is this handler's own level.
  for (std::size_t i = 1; i < stack.depth(); ++i) {
    const core::Frame& f = stack.frame(i);
    if (f.name.empty()) break;
    if (f.name == kHandlerName) return true;
  }
  return false;
}

Value report_handler_failure(HandlerServices& s, core::RuntimeError& error) {
  write_trace_entry(s.core.directory, s.core.settings, s.core.call_stack,
                    {Value::text("Error system failure!"), Value::text(error.procname),
                     Value::whole(error.procline), Value::text(error.modulename),
                     Value::text(error.description)});
  s.alert.show_alert(Value::text("Error system failure!;Please correct error handler:;" +
                                 routine_text(error.procname, error.procline) +
                                 " in module: " + error.modulename));
  s.core.error_level.set(1);
  s.core.call_stack.request_quit();
  return Value();
}

}  // namespace

std::optional<Value> settled_silently(tables::WorkAreas& work_areas,
                                      const core::RuntimeError& error) {
  if (error.gencode == core::kZeroDivisor) return Value::whole(0);
  if (error.gencode == core::kLockFailure && error.can_retry()) return Value::logical(true);
  if (error.gencode == core::kOpenError && error.oscode == platform::kSharingViolation &&
      error.can_default()) {
    work_areas.set_network_error(true);
    return Value::logical(false);
  }
  if (error.gencode == core::kAppendLockFailed && error.can_default()) {
    work_areas.set_network_error(true);
    return Value::logical(false);
  }
  return std::nullopt;
}

namespace {

Value choices_for(const core::RuntimeError& error) {
  core::ValueList choices{Value::text("Quit")};
  if (error.can_retry()) choices.push_back(Value::text("Retry"));
  if (error.can_default()) choices.push_back(Value::text("Default"));
  return Value::array(std::move(choices));
}

// Asks until a choice is made; the chosen text, or nothing when alerts
// are switched off.
std::optional<std::string> ask_user(HandlerServices& s, const std::string& message,
                                    const core::RuntimeError& error) {
  Value choices = choices_for(error);
  while (true) {
    auto choice = s.alert.show_alert(Value::text(message), choices);
    if (!choice) return std::nullopt;
    if (*choice > 0) return choices.items()[static_cast<std::size_t>(*choice - 1)].as_text();
  }
}

void print_routine_lines(HandlerServices& s, const core::RuntimeError& error) {
  console::ConsoleOutput& out = s.console.output();
  out.print_line({Value::text("Error at ...:"),
                  Value::text(routine_text(error.procname, error.procline) + " in Module:"),
                  Value::text(error.modulename)});
  for (std::size_t i = 1; i < error.aastack.size(); ++i) {
    const core::StackEntry& caller = error.aastack[i];
    if (caller.name.empty()) break;
    out.print_line({Value::text("Called from :"),
                    Value::text(routine_text(caller.name, caller.line) + " in Module:"),
                    Value::text(caller.module)});
  }
}

Value final_report(HandlerServices& s, const core::RuntimeError& error) {
  console::ConsoleOutput& out = s.console.output();
  out.print_line({Value::text(stop_line(error))});
  out.print_line();
  print_routine_lines(s, error);
  const LogOutcome logged = write_error_log(error, s.log_sources, s.core);
  // The log on disk still holds an earlier entry: the user must not take
  // it for this one; or the new log could not keep a right the old one gave.
  const std::string said = log_failure_line(logged);
  if (!said.empty()) s.console.write_after_stop(platform::kStandardError, said);
  s.core.error_level.set(1);
  out.print_line();
  s.core.call_stack.request_quit();
  return Value();
}

Value handle(HandlerServices& s, core::RuntimeError& error) {
  if (handler_is_reentered(s.core.call_stack)) return report_handler_failure(s, error);
  if (auto answer = settled_silently(s.work_areas, error)) return *answer;

  console::Screen& screen = s.console.screen();
  while (screen.display_count() > 0) screen.end_display();

  std::string message = error_message(error);
  std::string os_text;
  if (error.oscode != 0) os_text = "(DOS Error " + std::to_string(error.oscode) + ")";
  message += " Arguments: (" + arguments_text(error) + ")";

  // Any console asks with the error's own choices: a window of one column
  // too, where the alert asks on a line. Only without one is the routine
  // named in the alert, which then ends the program whatever the answer.
  if (s.console.started()) {
    std::string shown = error.oscode == 0 ? message : message + ";" + os_text;
    auto choice = ask_user(s, shown, error);
    if (choice == "Retry") return Value::logical(true);
    if (choice == "Default") return Value::logical(false);
  } else {
    std::string shown = message;
    if (error.oscode != 0) shown += ";" + os_text;
    shown += ";" + routine_text(error.procname, error.procline) + " in module: " +
             error.modulename;
    s.alert.show_alert(Value::text(shown));
  }
  return final_report(s, error);
}

}  // namespace

// The handler's levels are plain activations: after a quit request the
// handler returns to the launcher, which ends the raiser; a check of the
// request on the way out would end the handler's caller in the middle,
// which for a nested launch is the outer handler itself.
Value default_error_handler(HandlerServices& services, core::RuntimeError& error) {
  core::Activation level(services.core.call_stack, kHandlerName, core::kRuntimeModule);
  return handle(services, error);
}

core::ErrorHandler default_handler_hook(HandlerServices& services) {
  return [&services](core::RuntimeError& error) {
    core::Activation level(services.core.call_stack, kInstalledHandlerName, core::kRuntimeModule);
    return default_error_handler(services, error);
  };
}

}  // namespace errors
