/*
 * Turns the table runtime's two hooks, one for errors and one for stops, into thrown
 * RuntimeFailure exceptions, and restricts the work areas to reading before a caller can open a
 * table.
 */
#include "tools/shared/runtime_services.h"

#include "errors/error_texts.h"

namespace tools {
namespace {

std::string with_code(const std::string& message, std::uint16_t code) {
  return code == 0 ? message : message + " (DOS Error " + std::to_string(code) + ")";
}

// The texts of the runtime's stops end with a line break.
std::string without_line_end(std::string text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  return text;
}

}  // namespace

RuntimeFailure::RuntimeFailure(const core::RuntimeError& error)
    : std::runtime_error(with_code(errors::error_message(error), error.oscode)),
      message_(errors::error_message(error)),
      operation_(error.operation),
      file_name_(error.filename),
      os_code_(error.oscode),
      general_code_(error.gencode) {}

// The base is built first, so what() already gives the trimmed text that `message_` copies; both
// codes stay 0 and the names empty.
RuntimeFailure::RuntimeFailure(const std::string& stop_message)
    : std::runtime_error(without_line_end(stop_message)), message_(what()) {}

RuntimeServices::RuntimeServices()
    : tables::TableRuntime(
          [](core::RuntimeError& e) -> core::Value { throw RuntimeFailure(e); },
          [](int, const std::string& message) { throw RuntimeFailure(message); }) {
  work_areas.open_tables_for_reading_only();
}

RuntimeServices::~RuntimeServices() {
  // A destructor is noexcept by default, so a RuntimeFailure thrown by the hooks while closing
  // would end the process if it escaped.
  try {
    work_areas.close_all_tables();
  } catch (const RuntimeFailure&) {
    // The files close with their owners all the same.
  }
}

}  // namespace tools
