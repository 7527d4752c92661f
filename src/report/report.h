// The control-information report: the program's own procedures.
#pragma once

#include <string>
#include <vector>

#include "process/runtime.h"

namespace report {

inline constexpr const char* kModuleName = "quillmark";

// The entry procedure.
void MAIN(process::Runtime& runtime, const std::vector<std::string>& arguments);

}  // namespace report
