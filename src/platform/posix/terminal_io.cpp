#include "platform/terminal_io.h"

#include <algorithm>
#include <cerrno>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace platform {

bool is_terminal(int fd) { return ::isatty(fd) == 1; }

TerminalSize terminal_size(int fd) {
  struct winsize size {};
  if (::ioctl(fd, TIOCGWINSZ, &size) != 0 || size.ws_row == 0 || size.ws_col == 0) {
    return kFallbackSize;
  }
  return TerminalSize{size.ws_row, size.ws_col};
}

bool write_all(int fd, std::string_view bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

WaitResult wait_for_input(int fd, std::optional<std::chrono::milliseconds> timeout) {
  struct pollfd watch {};
  watch.fd = fd;
  watch.events = POLLIN;
  int limit = timeout ? static_cast<int>(std::max<long long>(0, timeout->count())) : -1;
  for (;;) {
    int n = ::poll(&watch, 1, limit);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return WaitResult::closed;
    if (n == 0) return WaitResult::timeout;
    if ((watch.revents & POLLIN) != 0) return WaitResult::ready;
    return WaitResult::closed;
  }
}

std::size_t read_available(int fd, char* buffer, std::size_t capacity) {
  for (;;) {
    ssize_t n = ::read(fd, buffer, capacity);
    if (n < 0 && errno == EINTR) continue;
    return n > 0 ? static_cast<std::size_t>(n) : 0;
  }
}

}  // namespace platform
