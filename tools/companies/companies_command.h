// quillmark-control companies FILE [--force] [--bytes] [--count N] [--deleted N[,N...]]
//                             [NAME[|CITY] ...]
//
// Writes a companies table, one record per company given.
#pragma once

#include "tools/shared/command.h"

namespace tools {

extern const char kCompaniesHelp[];

int run_companies(Arguments arguments, const CommandContext& context);

}  // namespace tools
