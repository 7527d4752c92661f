// Telling a file that may not be opened from one that somebody holds. The
// runtime reports both as the sharing violation (32), as its reference
// platform does; the companion names lack of permission as such.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/file.h"
#include "platform/file_access.h"

namespace tools {

// Why an open of `path` (relative to `base`) for `access` that failed with
// `code` was refused,
// when the system says so: the user lacks the permission, or the file
// system is mounted read-only (access denied, 5). Nothing for any other
// failure, a lock held elsewhere among them.
std::optional<platform::AccessRefusal> refused_open(const platform::Directory& base,
                                                    std::string_view path, platform::Access access,
                                                    std::uint16_t code);

}  // namespace tools
