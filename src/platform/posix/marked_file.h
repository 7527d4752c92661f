// A new file made under exactly the name given, bearing its writer's mark
// (writing_mark.h) from the moment any other run can look at it.
#pragma once

#include <sys/types.h>

#include <string>

#include "platform/directory.h"
#include "platform/file.h"

namespace platform {

// Creates `name` (relative to `base`, taken as written) exclusively, never
// through a link, for reading and writing, with `permissions` less the
// umask, and marks it. A file that a run clearing abandoned files took
// away before it bore the mark is lost: kFileNotFound, to be made again.
OpenResult create_marked_file(const Directory& base, const std::string& name, mode_t permissions);

}  // namespace platform
