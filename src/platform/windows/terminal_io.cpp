// Plain I/O on the C runtime's descriptors of a Windows process.
#include "platform/terminal_io.h"

#include "platform/os_error.h"

#include <io.h>
#include <windows.h>

#include <algorithm>
#include <cerrno>

namespace platform {
namespace {

// One write of the C runtime takes at most this many bytes.
constexpr std::size_t kLargestWrite = 1u << 30;

}  // namespace

bool is_terminal(int fd) { return ::_isatty(fd) != 0; }

bool takes_control_sequences(int fd) { return is_terminal(fd); }

// A console has no background jobs.
bool in_foreground(int) { return true; }

// The console's size belongs to the console driver; a descriptor tells none.
TerminalSize terminal_size(int) { return kFallbackSize; }

bool write_all(int fd, std::string_view bytes) { return write_all_telling(fd, bytes) == 0; }

std::uint16_t write_all_telling(int fd, std::string_view bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const auto piece = static_cast<unsigned>(std::min(bytes.size() - done, kLargestWrite));
    const int n = ::_write(fd, bytes.data() + done, piece);
    if (n < 0) return os_error_code(errno);
    if (n == 0) return kDiskFull;
    done += static_cast<std::size_t>(n);
  }
  return 0;
}

WaitResult wait_for_input(int fd, std::optional<std::chrono::milliseconds> timeout, int) {
  const auto handle = reinterpret_cast<HANDLE>(::_get_osfhandle(fd));
  if (handle == INVALID_HANDLE_VALUE) return WaitResult::failed;
  const DWORD limit =
      timeout ? static_cast<DWORD>(std::max<long long>(0, timeout->count())) : INFINITE;
  switch (::WaitForSingleObject(handle, limit)) {
    case WAIT_OBJECT_0: return WaitResult::ready;
    case WAIT_TIMEOUT: return WaitResult::timeout;
    default: return WaitResult::failed;
  }
}

std::optional<std::size_t> read_available(int fd, char* buffer, std::size_t capacity) {
  const auto piece = static_cast<unsigned>(std::min(capacity, kLargestWrite));
  const int n = ::_read(fd, buffer, piece);
  return n > 0 ? static_cast<std::size_t>(n) : 0;
}

}  // namespace platform
