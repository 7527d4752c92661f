#include "platform/working_directory.h"

#include <unistd.h>

#include <cerrno>
#include <memory>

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

// 0 when the directory lists to its end, else the errno of the failure.
int listing_error(const std::string& path) {
  const std::unique_ptr<DIR, int (*)(DIR*)> stream(os::opendir(path.c_str()), os::closedir);
  if (!stream) return errno;
  while (os::readdir(stream.get()) != nullptr) {
  }
  return errno;
}

}  // namespace

DirectoryVisit::DirectoryVisit(const std::string& path) {
  if (const int error = listing_error(path); error != 0) {
    failure_ = {error, std::generic_category()};
    return;
  }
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
