#include "platform/os_error.h"

#include <cerrno>

namespace platform {

std::uint16_t os_error_code(int errno_value) {
  switch (errno_value) {
    case ENOENT: return kFileNotFound;
    case ENOTDIR: return kPathNotFound;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
#ifdef ELOOP
    case ELOOP:
#endif
      return kAccessDenied;
    case EWOULDBLOCK: return kSharingViolation;
    case EEXIST: return kFileExists;
    case EIO: return kDeviceError;
    case EPIPE: return kBrokenPipe;
#ifdef EDQUOT
    case EDQUOT:
#endif
    case ENOSPC: return kDiskFull;
    default: return static_cast<std::uint16_t>(errno_value);
  }
}

}  // namespace platform
