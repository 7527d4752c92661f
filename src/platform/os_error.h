// Operating-system error codes as the runtime reports them.
#pragma once

#include <cstdint>

namespace platform {

constexpr std::uint16_t kFileNotFound = 2;
constexpr std::uint16_t kPathNotFound = 3;
constexpr std::uint16_t kAccessDenied = 5;
constexpr std::uint16_t kSharingViolation = 32;

// The code for an errno value: ENOENT 2, ENOTDIR 3, EACCES and EPERM 5;
// any other errno is its own number.
std::uint16_t os_error_code(int errno_value);

}  // namespace platform
