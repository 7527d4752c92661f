#include "tools/shared/runtime_services.h"

#include "errors/error_texts.h"

namespace tools {
namespace {

std::string message_of(const core::RuntimeError& error) {
  std::string message = errors::error_message(error);
  if (error.oscode != 0) message += " (DOS Error " + std::to_string(error.oscode) + ")";
  return message;
}

// The texts of the runtime's stops end with a line break.
std::string without_line_end(std::string text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  return text;
}

}  // namespace

RuntimeFailure::RuntimeFailure(const core::RuntimeError& error)
    : std::runtime_error(message_of(error)), operation_(error.operation), os_code_(error.oscode) {}

RuntimeFailure::RuntimeFailure(const std::string& stop_message)
    : std::runtime_error(without_line_end(stop_message)) {}

RuntimeServices::RuntimeServices()
    : tables::TableRuntime(
          [](core::RuntimeError& e) -> core::Value { throw RuntimeFailure(e); },
          [](int, const std::string& message) { throw RuntimeFailure(message); }) {}

RuntimeServices::~RuntimeServices() {
  try {
    work_areas.close_all_tables();
  } catch (const RuntimeFailure&) {
    // The files close with their owners all the same.
  }
}

}  // namespace tools
