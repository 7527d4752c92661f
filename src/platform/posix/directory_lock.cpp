#include "platform/posix/directory_lock.h"

#include <fcntl.h>
#include <sys/file.h>

#include <cerrno>
#include <ctime>

#include "platform/os_error.h"
#include "platform/posix/system_calls.h"

namespace platform {
namespace {

// The wait: this many tries, this far apart.
constexpr int kTries = 100;
constexpr long kPauseNanoseconds = 10'000'000;

void pause_between_tries() {
  const struct timespec pause {0, kPauseNanoseconds};
  ::nanosleep(&pause, nullptr);  // a signal that cuts it short only shortens the wait
}

}  // namespace

DirectoryLock::DirectoryLock(const Directory& base, const std::string& directory) {
  const std::string path = directory.empty() ? "." : directory;
  const int descriptor = os::openat(base.descriptor(), path.c_str(),
                                    O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (descriptor < 0) return;
  directory_ = File(descriptor);
  for (int attempt = 0; attempt < kTries; ++attempt) {
    if (attempt > 0) pause_between_tries();
    if (os::flock(descriptor, LOCK_EX | LOCK_NB) == 0) return;
    if (errno != EWOULDBLOCK) return;
  }
  os_error_ = kSharingViolation;
}

}  // namespace platform
