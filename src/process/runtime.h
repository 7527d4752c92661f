// Runtime: the services of one process, owned in one place.
//
// main builds the one real runtime; a test builds as many as it likes.
// Services receive what they need by reference, never the whole Runtime.
#pragma once

#include <string>
#include <vector>

#include "core/call_stack.h"
#include "core/error_launcher.h"
#include "core/error_level.h"
#include "core/settings.h"
#include "core/unrecoverable.h"
#include "process/switches.h"

namespace process {

class Runtime {
 public:
  explicit Runtime(Switches switches);
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;

  core::Settings settings;
  core::CallStack call_stack;
  core::ErrorLevel error_level;
  core::Unrecoverable unrecoverable{call_stack};
  core::ErrorLauncher errors{call_stack, settings, unrecoverable};
  Switches switches;
};

}  // namespace process
