/*
 * Asks a descriptor about its terminal, writes bytes to it in full, and waits for and reads its
 * input. Input takes two steps: wait_for_input polls for it, and read_available then takes what
 * one read gives. No state is kept here between calls, and a write, poll or read that a signal
 * interrupts is made again.
 */
#include "platform/terminal_io.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <limits>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include "platform/os_error.h"
#include "platform/posix/system_calls.h"

namespace platform {

bool is_terminal(int fd) { return ::isatty(fd) == 1; }

bool takes_control_sequences(int fd) {
  return is_terminal(fd) && terminal_type_takes_sequences(std::getenv("TERM"));
}

// Without a controlling terminal tcgetpgrp gives -1, which equals no process group, so the answer
// is false.
bool in_foreground(int fd) { return ::tcgetpgrp(fd) == ::getpgrp(); }

TerminalSize terminal_size(int fd) {
  struct winsize size {};
  if (::ioctl(fd, TIOCGWINSZ, &size) != 0 || size.ws_row == 0 || size.ws_col == 0) {
    return kFallbackSize;
  }
  return TerminalSize{size.ws_row, size.ws_col};
}

bool write_all(int fd, std::string_view bytes) { return write_all_telling(fd, bytes) == 0; }

std::uint16_t write_all_telling(int fd, std::string_view bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = os::retry_interrupted(
        [&] { return ::write(fd, bytes.data() + done, bytes.size() - done); });
    if (n < 0) return os_error_code(errno);
    // Nothing taken and no error: the device is full.
    if (n == 0) return kDiskFull;
    // A write may take only part: of 10 bytes with 4 taken, the next round offers the last 6.
    done += static_cast<std::size_t>(n);
  }
  return 0;
}

namespace {

using Clock = std::chrono::steady_clock;

// poll's limit in milliseconds for what is left until `deadline`; -1 waits
// without limit.
int poll_limit(std::optional<Clock::time_point> deadline) {
  if (!deadline) return -1;
  // Rounded up, so 0.4 ms left waits 1 ms instead of polling with 0 before the deadline.
  const auto left =
      std::chrono::ceil<std::chrono::milliseconds>(*deadline - Clock::now()).count();
  // A deadline already past gives 0, as a negative limit would wait forever.
  return static_cast<int>(std::clamp<long long>(left, 0, std::numeric_limits<int>::max()));
}

}  // namespace

WaitResult wait_for_input(int fd, std::optional<std::chrono::milliseconds> timeout,
                          int wake_fd) {
  std::optional<Clock::time_point> deadline;
  // Fixed once, so a poll made again after a signal waits only for the rest.
  if (timeout) deadline = Clock::now() + std::max(*timeout, std::chrono::milliseconds(0));
  struct pollfd watches[2] = {{fd, POLLIN, 0}, {wake_fd, POLLIN, 0}};
  struct pollfd& watch = watches[0];
  int n = os::retry_interrupted(
      [&] { return ::poll(watches, wake_fd < 0 ? 1 : 2, poll_limit(deadline)); });
  if (n < 0) return WaitResult::failed;
  if (n == 0) return WaitResult::timeout;
  // Looked at first; input that came too stays unread for the next call.
  if ((watches[1].revents & POLLIN) != 0) return WaitResult::woken;
  // A hung-up terminal also reports input: the end of it.
  if ((watch.revents & (POLLHUP | POLLERR)) != 0) return WaitResult::hung_up;
  if ((watch.revents & POLLIN) != 0) return WaitResult::ready;
  return WaitResult::failed;
}

std::optional<std::size_t> read_available(int fd, char* buffer, std::size_t capacity) {
  ssize_t n = os::retry_interrupted([&] { return ::read(fd, buffer, capacity); });
  if (n > 0) return static_cast<std::size_t>(n);
  // EIO: the other side of the terminal is gone.
  if (n < 0 && errno == EIO) return std::nullopt;
  return 0;
}

}  // namespace platform
