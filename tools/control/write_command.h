// quillmark-control write FILE [--force] [--long-names] [--raw] [--bytes] NAME[:KIND]=VALUE ...
//
// Writes a control file holding the variables given, the scrambled ones
// scrambled as the report unscrambles them (unless --raw), with a warning
// for a variable the report reads as a text that is given another kind.
#pragma once

#include "tools/shared/command.h"

namespace tools {

extern const char kWriteHelp[];

int run_write(Arguments arguments, const CommandContext& context);

}  // namespace tools
