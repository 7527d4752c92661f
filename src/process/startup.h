// Start-up and the exit procedure.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "process/runtime.h"

namespace process {

// The program's entry procedure, called with the arguments that are not
// runtime switches.
using EntryProcedure = std::function<void(Runtime&, const std::vector<std::string>&)>;

// Starts the services in the order the program needs them (the table
// runtime is built with the Runtime): error output, console, the INFO and
// BUILD lines, the trace file, GETLIST and the default error handler.
void start_services(Runtime& runtime);

// Runs the entry procedure in an activation of its own, then the exit
// procedure; returns the exit code.
int run_entry(Runtime& runtime, const std::string& name, const std::string& module,
              const EntryProcedure& entry);

// The exit procedure: closes what the program left open, gives the console
// back and returns the error level.
int exit_procedure(Runtime& runtime);

// The whole process from the command line to the exit code.
int start(int argc, char** argv, const std::string& entry_name,
          const std::string& entry_module, const EntryProcedure& entry);

}  // namespace process
