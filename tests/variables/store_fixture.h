// Fresh services around a variable store, with a handler that records
// every error and answers as the test tells it to.
#pragma once

#include <functional>
#include <vector>

#include "core/services.h"
#include "variables/variable_store.h"

namespace variables {

struct StoreServices : core::Services {
  VariableStore store{errors};
  std::vector<core::RuntimeError> raised;
  // Answer given to each error; default: false (default/nil).
  std::function<core::Value(core::RuntimeError&)> answer = [](core::RuntimeError&) {
    return core::Value::logical(false);
  };

  StoreServices() {
    call_stack.set_private_keeper(&store);
    errors.set_error_handler([this](core::RuntimeError& e) {
      raised.push_back(e);
      return answer(e);
    });
  }
};

}  // namespace variables
