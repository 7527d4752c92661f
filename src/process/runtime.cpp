#include "process/runtime.h"

namespace process {

Runtime::Runtime(Switches given_switches, std::string name)
    : switches(std::move(given_switches)), program_name(std::move(name)) {}

}  // namespace process
