// The control-information report: the program's own procedures.
#pragma once

#include <string>
#include <vector>

#include "process/runtime.h"

namespace report {

// The entry procedure.
void MAIN(process::Runtime& runtime, const std::vector<std::string>& arguments);

}  // namespace report
