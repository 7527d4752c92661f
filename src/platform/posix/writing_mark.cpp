#include "platform/posix/writing_mark.h"

#include <fcntl.h>

#include <cerrno>
#include <limits>

#include "platform/os_error.h"
#include "platform/posix/system_calls.h"

namespace platform {
namespace {

constexpr off_t kMarkedByte = std::numeric_limits<off_t>::max();

struct flock marked_byte(short type) {
  struct flock range {};
  range.l_type = type;
  range.l_whence = SEEK_SET;
  range.l_start = kMarkedByte;
  range.l_len = 1;
  return range;
}

}  // namespace

std::uint16_t mark_as_being_written(int descriptor) {
  struct flock range = marked_byte(F_RDLCK);
  if (os::fcntl_lock(descriptor, F_OFD_SETLK, &range) == 0) return 0;
  return errno == EAGAIN || errno == EACCES ? kSharingViolation : os_error_code(errno);
}

// Asks which lock would stand in the way of a write lock on the marked
// byte: only a writer's mark lies there.
std::uint16_t check_not_being_written(int descriptor) {
  struct flock range = marked_byte(F_WRLCK);
  if (os::fcntl_lock(descriptor, F_OFD_GETLK, &range) != 0) return os_error_code(errno);
  return range.l_type == F_UNLCK ? 0 : kSharingViolation;
}

}  // namespace platform
