// The control-information report: the program's own procedures.
#pragma once

#include <string>
#include <vector>

#include "process/runtime.h"
#include "report/control_steps.h"

namespace report {

// The entry procedure.
void MAIN(process::Runtime& runtime, const std::vector<std::string>& arguments);

}  // namespace report
