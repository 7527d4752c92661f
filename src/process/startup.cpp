#include "process/startup.h"

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace process {
namespace {

// Until the default handler arrives: print the message, error level 1, quit.
core::Value plain_error_handler(Runtime& runtime, core::RuntimeError& error) {
  std::string message = "Error " + error.subsystem + "/" + std::to_string(error.subcode) +
                        "  " + error.description;
  if (!error.filename.empty()) {
    message += ": " + error.filename;
  } else if (!error.operation.empty()) {
    message += ": " + error.operation;
  }
  message += "\n";
  if (::write(STDOUT_FILENO, message.data(), message.size()) < 0) {
    // Nothing more can be said when standard output is gone.
  }
  runtime.error_level.set(1);
  runtime.call_stack.request_quit();
  return core::Value();
}

void empty_trace_file() {
  if (::access("trace.log", F_OK) == 0) {
    std::FILE* trace = std::fopen("trace.log", "wb");
    if (trace != nullptr) std::fclose(trace);
  }
}

}  // namespace

int exit_procedure(Runtime& runtime) {
  runtime.call_stack.clear_quit();
  runtime.settings.close_output_files();
  return runtime.error_level.get();
}

int run_entry(Runtime& runtime, const std::string& name, const std::string& module,
              const EntryProcedure& entry) {
  try {
    core::call_routine(runtime.call_stack, name, module,
                       [&] { entry(runtime, runtime.switches.program_arguments()); });
  } catch (const core::QuitUnwind&) {
    // The quit request has ended the running routines.
  }
  return exit_procedure(runtime);
}

int start(int argc, char** argv, const std::string& entry_name,
          const std::string& entry_module, const EntryProcedure& entry) {
  std::vector<std::string> arguments(argv + 1, argv + argc);
  Runtime runtime(Switches(arguments, std::getenv("TESSARA"), std::getenv("MORVANE")));
  empty_trace_file();
  runtime.errors.set_error_handler(
      [&runtime](core::RuntimeError& error) { return plain_error_handler(runtime, error); });
  return run_entry(runtime, entry_name, entry_module, entry);
}

}  // namespace process
