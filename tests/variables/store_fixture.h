// A fresh variable runtime with a handler that records every error and
// answers as the test tells it to.
#pragma once

#include <functional>
#include <vector>

#include "variables/variable_runtime.h"

namespace variables {

struct StoreServices : VariableRuntime {
  std::vector<core::RuntimeError> raised;
  // Answer given to each error; default: false (default/nil).
  std::function<core::Value(core::RuntimeError&)> answer = [](core::RuntimeError&) {
    return core::Value::logical(false);
  };

  StoreServices()
      : VariableRuntime([this](core::RuntimeError& e) {
          raised.push_back(e);
          return answer(e);
        }) {}
};

}  // namespace variables
