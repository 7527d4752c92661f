/*
 * Builds an error's text in layers: error_message gives the headline, arguments_text the argument
 * list, and stop_line joins the two and adds the system's code. The error itself is only read.
 */
#include "errors/error_texts.h"

#include "core/error_codes.h"
#include "values/value_text.h"

namespace errors {
namespace {

constexpr std::size_t kArgumentNumberWidth = 2;

std::string right_aligned(const std::string& text, std::size_t width) {
  // A longer text comes back uncut: argument 1 gives "[ 1]", argument 100 gives "[100]" and merely
  // widens its bracket.
  return text.size() < width ? std::string(width - text.size(), ' ') + text : text;
}

// What the message names after the description: the file when there is one.
std::string involved_object(const core::RuntimeError& error) {
  // The file name wins: when both are set the operation is left out, and when both are empty the
  // message ends after the description.
  if (!error.filename.empty()) return ": " + error.filename;
  if (!error.operation.empty()) return ": " + error.operation;
  return {};
}

}  // namespace

std::string error_message(const core::RuntimeError& error) {
  std::string kind = error.severity > core::kSeverityWarning ? "Error" : "Warning";
  return kind + " " + error.subsystem + "/" + std::to_string(error.subcode) + "  " +
         error.description + involved_object(error);
}

std::string arguments_text(const core::RuntimeError& error) {
  std::string text;
  for (std::size_t i = 0; i < error.args.size(); ++i) {
    const core::Value& argument = error.args[i];
    text += " [" + right_aligned(std::to_string(i + 1), kArgumentNumberWidth) +
            "] = Type: " + core::type_letter(argument);
    // A nil argument still shows its number and type letter, so the numbering keeps matching the
    // positions in the call.
    if (!argument.is_nil()) text += " Val: " + values::value_to_text(argument);
  }
  return text;
}

std::string stop_line(const core::RuntimeError& error) {
  std::string line = error_message(error) + " Arguments: (" + arguments_text(error) + ")";
  if (error.oscode != 0) line += " (DOS Error " + std::to_string(error.oscode) + ")";
  return line;
}

}  // namespace errors
