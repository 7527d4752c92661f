/*
 * Installs the hooks and makes the store the call stack's keeper of privates, a link that the
 * destructor cuts before the store itself is destroyed.
 */
#include "variables/variable_runtime.h"

#include <utility>

namespace variables {

VariableRuntime::VariableRuntime(core::ErrorHandler on_error,
                                 core::Unrecoverable::Interception on_stop) {
  // An empty stop hook installs nothing.
  if (on_stop) core.unrecoverable.set_interception(std::move(on_stop));
  handle_errors(std::move(on_error));
  core.call_stack.set_private_keeper(&variables);
}

VariableRuntime::~VariableRuntime() { core.call_stack.set_private_keeper(nullptr); }

void VariableRuntime::handle_errors(core::ErrorHandler handler) {
  core.errors.set_error_handler(std::move(handler));
}

}  // namespace variables
