// Where the report stops in an installation the inventory reads: the
// report opens the companies table for reading and writing, and a table it
// may not write (a read-only file, a read-only mount, no permission) stops
// it, while the inventory, which only reads, counts it. Asked of the system
// without opening anything for writing.
#pragma once

#include <optional>
#include <string>

#include "platform/directory.h"

namespace tools {

// Why the report cannot open the companies table `table` (as the report
// names it) in the installation's directory for writing, naming the table
// as it is on disk; nothing when it can, or when the system cannot tell.
std::optional<std::string> report_failure(const platform::Directory& installation,
                                          const char* table);

}  // namespace tools
