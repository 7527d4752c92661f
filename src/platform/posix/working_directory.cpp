#include "platform/working_directory.h"

#include <unistd.h>

#include <cerrno>

#include "platform/posix/system_calls.h"

namespace platform {
namespace {

// Only a directory is ever returned to; O_PATH keeps that possible where
// the working directory may be searched but not read.
#ifdef O_PATH
constexpr int kReturnFlags = O_PATH | O_DIRECTORY | O_CLOEXEC;
#else
constexpr int kReturnFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;
#endif

std::error_code last_error() { return {errno, std::generic_category()}; }

}  // namespace

DirectoryVisit::DirectoryVisit(const std::string& path) {
  previous_ = os::open(".", kReturnFlags);
  if (previous_ < 0) {
    failure_ = last_error();
    return;
  }
  if (::chdir(path.c_str()) != 0) {
    failure_ = last_error();
    os::close(previous_);
    previous_ = -1;
    return;
  }
  entered_ = true;
}

DirectoryVisit::~DirectoryVisit() {
  leave();
  if (previous_ >= 0) os::close(previous_);
}

bool DirectoryVisit::leave() {
  if (!entered_) return true;
  if (::fchdir(previous_) != 0) {
    failure_ = last_error();
    return false;
  }
  entered_ = false;
  return true;
}

}  // namespace platform
