// What a replacement gives the new file of the old one's beyond its owner
// and permission bits: its access control list and the extended
// attributes a user may set ("user.*"). What cannot be given is told back,
// and never leaves the new file more open than the old one.
#pragma once

#include <sys/types.h>

#include <cstdint>

#include "platform/file_publication.h"

namespace platform {

// Copies the "user.*" attributes of the file open as `from` to the file
// open as `to` (which its process may write): kUnkeptUserAttributes when
// some could not be read or given, else 0.
unsigned copy_user_attributes(int from, int to);

// Gives `to`, whose permission bits are `bits` already, the access control
// list of `from`, or none when `from` has none (a list the directory
// handed down goes). Where it cannot, the owning group keeps no more than
// the old list gave it, and named users and groups nothing:
// kUnkeptAccessList. `code` is the OS error code of a permission change
// that failed, which leaves the replacement undone.
unsigned keep_access_list(int from, int to, mode_t bits, std::uint16_t& code);

}  // namespace platform
