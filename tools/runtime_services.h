// The runtime's own services for the companion command, built fresh for
// one file or one installation and wired as start-up wires them: settings,
// call stack, error launcher, variable store, memory files, work areas and
// the table drivers.
//
// No handler answers for them and nothing stops the process: every
// RuntimeError, and every failure that would end the process, is thrown as
// a RuntimeFailure. So nothing is shown, no error log or trace file is
// written, and the command goes on with its next file.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

#include "core/call_stack.h"
#include "core/error_launcher.h"
#include "core/settings.h"
#include "core/unrecoverable.h"
#include "tables/work_areas.h"
#include "variables/memory_file.h"
#include "variables/variable_store.h"

namespace tools {

class RuntimeFailure : public std::runtime_error {
 public:
  // The error's message as the runtime words it, with "(DOS Error n)"
  // after it when the system gave a code.
  explicit RuntimeFailure(const core::RuntimeError& error);
  // A failure that would have ended the process: its title and text.
  explicit RuntimeFailure(const std::string& stop_message);

  const std::string& operation() const { return operation_; }
  std::uint16_t os_code() const { return os_code_; }

 private:
  std::string operation_;
  std::uint16_t os_code_ = 0;
};

struct RuntimeServices {
  RuntimeServices();
  ~RuntimeServices();
  RuntimeServices(const RuntimeServices&) = delete;
  RuntimeServices& operator=(const RuntimeServices&) = delete;

  core::Settings settings;
  core::CallStack stack;
  core::Unrecoverable stop{stack};
  core::ErrorLauncher errors{stack, settings, stop};
  variables::VariableStore store{errors};
  variables::MemoryFileServices memory{store, errors, settings, stop};
  tables::WorkAreas work_areas{settings, errors, stack, store.names()};
};

}  // namespace tools
