// quillmark-control list FILE [--long-names] [--bytes]
//
// Lists every variable of a memory-variable file in file order, the
// scrambled ones unscrambled too; a file of another kind is named for what
// it seems to be.
#pragma once

#include "tools/shared/command.h"

namespace tools {

extern const char kListHelp[];

int run_list(Arguments arguments, const CommandContext& context);

}  // namespace tools
