#include "platform/standard_streams.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <array>
#include <cstdint>

namespace platform {
namespace {

// The standard handles in the order of the C runtime's descriptors 0, 1, 2.
constexpr std::array<DWORD, 3> kStandardHandles = {STD_INPUT_HANDLE, STD_OUTPUT_HANDLE,
                                                   STD_ERROR_HANDLE};

// No handle, or a value that names nothing in this process (a later file
// could be given that very value).
bool is_missing(HANDLE handle) {
  if (handle == nullptr || handle == INVALID_HANDLE_VALUE) return true;
  ::SetLastError(NO_ERROR);
  return ::GetFileType(handle) == FILE_TYPE_UNKNOWN && ::GetLastError() != NO_ERROR;
}

HANDLE open_null_device() {
  return ::CreateFileA("NUL", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                       nullptr, OPEN_EXISTING, 0, nullptr);
}

// The null device as the standard handle and as the C runtime's descriptor
// `fd`, through which stream output is written.
void put_null_device(int fd, DWORD standard_handle) {
  HANDLE null_device = open_null_device();
  if (null_device == INVALID_HANDLE_VALUE) return;
  const int null_fd = ::_open_osfhandle(reinterpret_cast<std::intptr_t>(null_device), _O_BINARY);
  if (null_fd < 0) {
    ::CloseHandle(null_device);
    return;
  }
  if (null_fd != fd) {
    if (::_dup2(null_fd, fd) != 0) {
      ::SetStdHandle(standard_handle, null_device);
      return;
    }
    ::_close(null_fd);
  }
  ::SetStdHandle(standard_handle, reinterpret_cast<HANDLE>(::_get_osfhandle(fd)));
}

void set_output_modes(int mode) {
  ::_setmode(kStandardOutput, mode);
  ::_setmode(kStandardError, mode);
}

}  // namespace

void open_missing_standard_streams() {
  for (int fd = 0; fd < static_cast<int>(kStandardHandles.size()); ++fd) {
    const DWORD standard_handle = kStandardHandles[static_cast<std::size_t>(fd)];
    if (is_missing(::GetStdHandle(standard_handle))) put_null_device(fd, standard_handle);
  }
}

// Windows has no signal for a broken pipe: a write to it fails.
void ignore_broken_pipes() {}

// The C runtime turns a line feed into CR LF on a stream in text mode, its
// default; binary mode passes every byte through. A stream the process
// was started without keeps its failure to itself.
void set_standard_streams_binary() { set_output_modes(_O_BINARY); }
void set_standard_streams_text() { set_output_modes(_O_TEXT); }

}  // namespace platform
