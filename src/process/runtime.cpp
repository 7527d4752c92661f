/*
 * Builds a process's runtime by taking over its switches, name and optional console driver.
 */
#include "process/runtime.h"

namespace process {

Runtime::Runtime(Switches given_switches, std::string name,
                 std::unique_ptr<console::ConsoleDriver> driver)
    : switches(std::move(given_switches)),
      program_name(std::move(name)),
      driver_(std::move(driver)) {}

}  // namespace process
