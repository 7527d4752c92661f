#include "platform/controlling_terminal.h"

#include <fcntl.h>
#include <unistd.h>

#include "platform/posix/system_calls.h"

namespace platform {

ControllingTerminal ControllingTerminal::open() {
  // O_NOCTTY: a process without one is not given one by this open.
  return ControllingTerminal(
      os::retry_interrupted([] { return ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC); }));
}

ControllingTerminal::~ControllingTerminal() { close(); }

ControllingTerminal& ControllingTerminal::operator=(ControllingTerminal&& other) noexcept {
  if (this != &other) {
    close();
    fd_ = other.fd_;
    other.fd_ = -1;
  }
  return *this;
}

void ControllingTerminal::close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

}  // namespace platform
