/*
 * Turns errno values into the runtime's codes and those codes into message text, passing numbers
 * without a runtime meaning through unchanged so that, outside Windows, the system can still word
 * them.
 */
#include "platform/os_error.h"

#include <cctype>
#include <cerrno>
#include <cstring>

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

bool is_process_shortage(int code) {
#ifdef _WIN32
  return code == 4 || code == 8 || code == 14;  // too many open files; not enough memory
#else
  // None of these is remapped by os_error_code, so the test holds for a raw errno and for a
  // converted code alike.
  return code == EMFILE || code == ENFILE || code == ENOMEM;
#endif
}

std::string os_error_text(std::uint16_t code) {
  // The runtime's codes must be caught before strerror: 5 means access denied here, while Linux's
  // own text for 5 is an I/O error.
  switch (code) {
    case kFileNotFound: return "file not found";
    case kPathNotFound: return "path not found";
    case kAccessDenied: return "permission denied";
    case kSharingViolation: return "access denied or the file is in use";
    case kFileExists: return "the file exists";
    case kDirectoryBusy: return "another writer is naming a file in the directory";
    case kBrokenPipe: return "broken pipe";
    case kDiskFull: return "disk full";
    case kDeviceError: return "I/O error";
    default: break;
  }
#ifdef _WIN32
  return "system error " + std::to_string(code);
#else
  std::string text = std::strerror(code);
  // "File too large" reads as the rest of a message: "file too large".
  if (text.size() > 1 && std::islower(static_cast<unsigned char>(text[1]))) {
    // Text whose second character is not a lower-case letter, as in "RPC", keeps its capital.
    text[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(text[0])));
  }
  return text;
#endif
}

}  // namespace platform
