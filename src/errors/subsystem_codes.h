// The subsystem codes of the error path. They travel with a general code
// of core/error_codes.h.
#pragma once

#include <cstdint>

namespace errors {

// The free space of the disk could not be learnt while the log was written
// (raised as an open error).
constexpr std::uint16_t kFreeSpaceQuerySubcode = 2018;

}  // namespace errors
