#include "process/runtime.h"

namespace process {

Runtime::Runtime(Switches given_switches) : switches(std::move(given_switches)) {}

}  // namespace process
