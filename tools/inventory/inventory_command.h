// quillmark-control inventory [--format table|tsv|csv|json] [--json] [--recursive]
//                             [--bytes] [--jobs N] DIR ...
//
// Reads each installation through the runtime's services, as the report
// reads it, and shows its control information: an aligned table in the
// locale's character set, a line of tab- or comma-separated values for
// each, or one JSON object per line (--json for short). Up to N
// installations are read at once, and shown in the order given or found.
// With --recursive every directory under each DIR that holds a control
// file or the companies table is an installation. A broken installation gets a line with its
// error and never stops the others; nothing is written into any of them.
#pragma once

#include "tools/shared/command.h"

namespace tools {

extern const char kInventoryHelp[];

// `arguments` begins with the command word. 0 when every installation was
// read cleanly, 1 when any was not (or --recursive found none under a DIR).
int run_inventory(Arguments arguments, const CommandContext& context);

}  // namespace tools
