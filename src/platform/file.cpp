// The lifetime of a File, the same on every system; opening, reading and
// closing are in the system's own file.cpp.
#include "platform/file.h"

#include <algorithm>
#include <thread>
#include <utility>

#include "platform/os_error.h"

namespace platform {

File::~File() { close(); }

File::File(File&& other) noexcept
    : descriptor_(std::exchange(other.descriptor_, kClosed)),
      size_when_opened_(std::exchange(other.size_when_opened_, std::nullopt)) {}

File& File::operator=(File&& other) noexcept {
  if (this != &other) {
    close();
    descriptor_ = std::exchange(other.descriptor_, kClosed);
    size_when_opened_ = std::exchange(other.size_when_opened_, std::nullopt);
  }
  return *this;
}

// Asked again and again, at first soon, then every 50 ms: a lock held
// for a moment is had at once, one held for long costs little to wait for.
std::uint16_t File::lock_range_shared_within(std::uint64_t offset, std::uint64_t length,
                                             std::chrono::milliseconds patience) {
  using Clock = std::chrono::steady_clock;
  const Clock::time_point give_up = Clock::now() + patience;
  std::chrono::milliseconds pause{1};
  for (;;) {
    const std::uint16_t error = try_lock_range_shared(offset, length);
    if (error != kSharingViolation) return error;
    const Clock::time_point now = Clock::now();
    if (now >= give_up) return error;
    std::this_thread::sleep_for(
        std::min<Clock::duration>(pause, give_up - now));
    pause = std::min(pause * 2, std::chrono::milliseconds{50});
  }
}

}  // namespace platform
