// The lifetime of a File, the same on every system; opening, reading and
// closing are in the system's own file.cpp.
#include "platform/file.h"

#include <utility>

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

}  // namespace platform
