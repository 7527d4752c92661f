// The mark of a file that a running writer is still writing. A side file
// bears it from its creation until its writer closes it (or is killed), so
// that a run that clears the side files of writers that were killed leaves
// it alone.
//
// The mark is a read lock of the open file (an open-file-description
// record lock) on the last byte a file can have. No reader ever sees it:
// share locks are whole-file flock locks, which record locks do not touch,
// and the table layer's record locks lie at the start of a file. So the
// file can be read, under any share lock, the moment it has its final name.
#pragma once

#include <cstdint>

namespace platform {

// Puts the mark on the file open as `descriptor` (open for reading): 0 or
// the OS error code.
std::uint16_t mark_as_being_written(int descriptor);

// 0 when no running writer marks the file, the sharing violation when one
// does, or the OS error code. The descriptor may be open for reading only.
std::uint16_t check_not_being_written(int descriptor);

}  // namespace platform
