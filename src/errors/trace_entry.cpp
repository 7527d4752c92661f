/*
 * Appends a record of the running routine, its callers and the given values to the trace file.
 * write_trace_entry checks the settings and opens the file, then joins the stack part, the values
 * part and an empty line into one string, so the entry goes out in a single write.
 */
#include "errors/trace_entry.h"

#include <string>

#include "core/file_name_options.h"
#include "platform/file.h"
#include "values/value_text.h"

namespace errors {
namespace {

constexpr const char* kLineEnd = "\r\n";
constexpr std::size_t kCallerIndent = 30;

std::string routine_text(const core::Frame& frame) {
  return std::string(frame.module) + "->" + std::string(frame.name);
}

bool has_named_frame(const core::CallStack& stack, std::size_t i) {
  // The depth is tested first, so frame() is not asked for an index past the end.
  return i < stack.depth() && !stack.frame(i).name.empty();
}

// The routine that writes the trace, and with a deep enough TRACESTACK the
// routines that called it.
std::string stack_text(const core::CallStack& stack, std::int64_t levels) {
  if (levels <= 0) return {};
  // With an empty stack a default frame stands in, so the bracketed line is still written.
  const core::Frame innermost = stack.depth() > 0 ? stack.frame(0) : core::Frame{};
  std::string text = "[" + routine_text(innermost) + "] (" + std::to_string(innermost.line) + ")";
  // The level is a switch, not a count: 2 and 5 both list the callers.
  if (levels <= 1 || !has_named_frame(stack, 1)) return text + kLineEnd;
  text += std::string(" Called from: ") + kLineEnd;
  // The walk ends at the first frame without a name, even if named ones lie beyond it.
  for (std::size_t i = 1; has_named_frame(stack, i); ++i) {
    const core::Frame& caller = stack.frame(i);
    text += std::string(kCallerIndent, ' ') + routine_text(caller) + "(" +
            std::to_string(caller.line) + ")" + kLineEnd;
  }
  return text;
}

std::string values_text(const core::ValueList& values) {
  std::string text;
  for (const core::Value& value : values) {
    text += std::string("Type: ") + core::type_letter(value) + " >>>" +
            values::value_to_text(value) + "<<<" + kLineEnd;
  }
  return text;
}

}  // namespace

void write_trace_entry(const platform::Directory& directory, const core::Settings& settings,
                       const core::CallStack& stack, const core::ValueList& values) {
  if (!settings.logical(core::setting::trace)) return;
  const std::string name = platform::convert_file_name(settings.text(core::setting::tracefile),
                                                       core::file_name_options(settings));
  platform::OpenResult trace = platform::open_file_to_append(directory, name);
  if (!trace.ok()) return;
  std::string entry = stack_text(stack, settings.number(core::setting::tracestack)) +
                      values_text(values) + kLineEnd;
  // The result is ignored, so a failed write leaves the error handling undisturbed.
  trace.file.write(entry);
  trace.file.close();
}

}  // namespace errors
