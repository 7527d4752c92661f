// Matching names without regard to letter case on a file system that tells
// them apart: the exact name first, else the first directory entry (in byte
// order of names) that matches ignoring case. "FIRMAS.DAT", "firmas.dat" and
// "Firmas.Dat" thus name one file. Only the letters a-z and A-Z are folded.
#pragma once

#include <string>
#include <string_view>

#include "platform/wildcard.h"

namespace platform {

// The path as it exists on disk: each component that does not exist as
// written is replaced by the first entry of its directory (byte order) that
// matches it ignoring case. Components that match nothing are kept as
// written, so an open of the result fails as the OS says. "." and ".." stay.
// The path is taken as converted (native separators).
std::string resolve_file_name(std::string_view path);

}  // namespace platform
