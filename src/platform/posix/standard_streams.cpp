#include "platform/standard_streams.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

namespace platform {
namespace {

constexpr int kStandardStreams = 3;  // input 0, output 1, error 2

bool is_closed(int fd) { return ::fcntl(fd, F_GETFD) == -1 && errno == EBADF; }

}  // namespace

void open_missing_standard_streams() {
  for (int fd = 0; fd < kStandardStreams; ++fd) {
    if (!is_closed(fd)) continue;
    // The lower descriptors are open by now, so the lowest free one is fd.
    const int null_device = ::open("/dev/null", O_RDWR);
    if (null_device < 0 || null_device == fd) continue;
    ::dup2(null_device, fd);
    ::close(null_device);
  }
}

void ignore_broken_pipes() {
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  ::sigaction(SIGPIPE, &ignore, nullptr);
}

// POSIX streams carry bytes as they are: nothing to switch.
void set_standard_streams_binary() {}
void set_standard_streams_text() {}

}  // namespace platform
