// Whether this process may open a file as it asks, answered by the system
// without opening it: the effective user's rights to the file, and a file
// system mounted read-only. For a program that must not open a file for
// writing to learn whether another, which does, could; and for telling a
// file that may not be opened at all from one that somebody holds (both
// are the sharing violation to an open).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/directory.h"
#include "platform/file.h"

namespace platform {

struct AccessRefusal {
  std::uint16_t os_error = 0;  // the runtime's code: access denied, 5
  std::string reason;          // "permission denied", "read-only file system"
};

// Why the file under `path` relative to `base` (resolve_file_name) may not
// be opened for `access`; nothing when it may, or when the system cannot
// tell (a file that is not there, a name that cannot be resolved).
std::optional<AccessRefusal> access_refusal(const Directory& base, std::string_view path,
                                            Access access);

}  // namespace platform
