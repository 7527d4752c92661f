// The side names of a file written beside the one it replaces, and the
// clearing of those that runs stopped before their end left behind.
//
// A writer takes the side name itself, else the side name with ".1", ".2",
// ... ".99" when an entry of that name is in the way. The names are taken
// in order, so the files that killed runs left lie before the first name
// that is free.
#pragma once

#include <string>
#include <string_view>

#include "platform/directory.h"

namespace platform {

// The side names a writer may take: the side name, then ".1" to ".99".
constexpr int kSideNames = 100;

// The side name of a file called `name` (a name without its directory):
// "_" + name.
std::string side_name_of(std::string_view name);

// The side name taken at `attempt`, from 0 to kSideNames - 1.
std::string side_name_at(const std::string& side, int attempt);

// Removes the side files of `side` (a path relative to `base`) that no
// process holds and no running writer is still writing, from the one at
// `first` on, up to the first name that is free. A file held is skipped.
void clear_abandoned_side_files(const Directory& base, const std::string& side, int first = 0);

}  // namespace platform
