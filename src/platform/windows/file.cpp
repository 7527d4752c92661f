// Files through the Windows file functions. The system's error codes are the
// runtime's own (2 file not found, 3 path not found, 5 access denied, 32
// sharing violation), so a failure passes on GetLastError as it is, except
// that write-protected media are access denied and an open reports access
// denied as the sharing violation.
#include "platform/file.h"

#include <windows.h>

#include <string>
#include <utility>

#include "platform/file_access.h"
#include "platform/os_error.h"
#include "platform/windows/directory_path.h"

namespace platform {
namespace {

// Whatever GetLastError holds after a failed call, within the runtime's
// 16-bit code; read-only media refuse as a read-only file does, with access
// denied.
std::uint16_t last_error() {
  const DWORD code = ::GetLastError();
  if (code == ERROR_WRITE_PROTECT || code == ERROR_FILE_READ_ONLY) return kAccessDenied;
  return static_cast<std::uint16_t>(code);
}

HANDLE handle_of(NativeFile file) { return static_cast<HANDLE>(file); }

// An existing file that may not be opened (a directory among them) is, to
// the caller, a file that somebody else holds.
std::uint16_t as_sharing_violation(std::uint16_t code) {
  return code == kAccessDenied ? kSharingViolation : code;
}

DWORD sharing_flags(Share share) {
  switch (share) {
    case Share::shared: return FILE_SHARE_READ | FILE_SHARE_WRITE;
    case Share::readers_only: return FILE_SHARE_READ;
    case Share::exclusive: break;
  }
  return 0;
}

// Handles are not inherited: the default security attributes say so.
OpenResult open_handle(const Directory& base, std::string_view path, DWORD access, DWORD sharing,
                       DWORD disposition) {
  const std::string name = path_in(base, path);
  HANDLE handle = ::CreateFileA(name.c_str(), access, sharing, nullptr, disposition,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return OpenResult{File(), last_error()};
  return OpenResult{File(handle), 0};
}

OVERLAPPED at_offset(std::uint64_t offset) {
  OVERLAPPED where{};
  where.Offset = static_cast<DWORD>(offset & 0xFFFFFFFFu);
  where.OffsetHigh = static_cast<DWORD>(offset >> 32);
  return where;
}

DWORD low_part(std::uint64_t n) { return static_cast<DWORD>(n & 0xFFFFFFFFu); }
DWORD high_part(std::uint64_t n) { return static_cast<DWORD>(n >> 32); }

// One system call moves at most this many bytes.
constexpr std::size_t kLargestTransfer = 1u << 30;

DWORD transfer_size(std::size_t remaining) {
  return static_cast<DWORD>(remaining < kLargestTransfer ? remaining : kLargestTransfer);
}

}  // namespace

IoResult File::read(void* buffer, std::size_t count) {
  IoResult result;
  auto* bytes = static_cast<char*>(buffer);
  while (result.bytes < count) {
    DWORD got = 0;
    if (!::ReadFile(handle_of(descriptor_), bytes + result.bytes,
                    transfer_size(count - result.bytes), &got, nullptr)) {
      result.os_error = last_error();
      break;
    }
    if (got == 0) break;
    result.bytes += got;
  }
  return result;
}

// A positioned read on a synchronous handle moves the file pointer, so the
// position is put back afterwards.
IoResult File::read_at(std::uint64_t offset, void* buffer, std::size_t count) {
  LARGE_INTEGER zero{};
  LARGE_INTEGER kept{};
  const bool position_known =
      ::SetFilePointerEx(handle_of(descriptor_), zero, &kept, FILE_CURRENT) != 0;
  IoResult result;
  auto* bytes = static_cast<char*>(buffer);
  while (result.bytes < count) {
    OVERLAPPED where = at_offset(offset + result.bytes);
    DWORD got = 0;
    if (!::ReadFile(handle_of(descriptor_), bytes + result.bytes,
                    transfer_size(count - result.bytes), &got, &where)) {
      if (::GetLastError() != ERROR_HANDLE_EOF) result.os_error = last_error();
      break;
    }
    if (got == 0) break;
    result.bytes += got;
  }
  if (position_known) ::SetFilePointerEx(handle_of(descriptor_), kept, nullptr, FILE_BEGIN);
  return result;
}

IoResult File::write(const void* data, std::size_t count) {
  IoResult result;
  const auto* bytes = static_cast<const char*>(data);
  while (result.bytes < count) {
    DWORD put = 0;
    if (!::WriteFile(handle_of(descriptor_), bytes + result.bytes,
                     transfer_size(count - result.bytes), &put, nullptr)) {
      result.os_error = last_error();
      break;
    }
    if (put == 0) break;
    result.bytes += put;
  }
  return result;
}

SizeResult File::seek(std::uint64_t offset) {
  LARGE_INTEGER distance{};
  distance.QuadPart = static_cast<LONGLONG>(offset);
  LARGE_INTEGER position{};
  if (!::SetFilePointerEx(handle_of(descriptor_), distance, &position, FILE_BEGIN)) {
    return SizeResult{0, last_error()};
  }
  return SizeResult{static_cast<std::uint64_t>(position.QuadPart), 0};
}

SizeResult File::size() const {
  LARGE_INTEGER size{};
  if (!::GetFileSizeEx(handle_of(descriptor_), &size)) return SizeResult{0, last_error()};
  return SizeResult{static_cast<std::uint64_t>(size.QuadPart), 0};
}

std::uint16_t File::flush() {
  return ::FlushFileBuffers(handle_of(descriptor_)) ? 0 : last_error();
}

std::uint16_t File::close() {
  if (descriptor_ == kClosed) return 0;
  return ::CloseHandle(handle_of(std::exchange(descriptor_, kClosed))) ? 0 : last_error();
}

std::uint16_t File::lock_range_shared(std::uint64_t offset, std::uint64_t length) {
  OVERLAPPED where = at_offset(offset);
  return ::LockFileEx(handle_of(descriptor_), 0, 0, low_part(length), high_part(length), &where)
             ? 0
             : last_error();
}

std::uint16_t File::try_lock_range_shared(std::uint64_t offset, std::uint64_t length) {
  OVERLAPPED where = at_offset(offset);
  if (::LockFileEx(handle_of(descriptor_), LOCKFILE_FAIL_IMMEDIATELY, 0, low_part(length),
                   high_part(length), &where)) {
    return 0;
  }
  return ::GetLastError() == ERROR_LOCK_VIOLATION ? kSharingViolation : last_error();
}

std::uint16_t File::unlock_range(std::uint64_t offset, std::uint64_t length) {
  OVERLAPPED where = at_offset(offset);
  return ::UnlockFileEx(handle_of(descriptor_), 0, low_part(length), high_part(length), &where)
             ? 0
             : last_error();
}

OpenResult open_file(const Directory& base, std::string_view path, Access access, Share share) {
  if (access == Access::read_if_writable) {
    if (const auto refusal = access_refusal(base, path, Access::read_write)) {
      return OpenResult{File(), as_sharing_violation(refusal->os_error)};
    }
    access = Access::read_only;
  }
  const DWORD rights = access == Access::read_only ? GENERIC_READ : GENERIC_READ | GENERIC_WRITE;
  OpenResult result = open_handle(base, path, rights, sharing_flags(share), OPEN_EXISTING);
  result.os_error = as_sharing_violation(result.os_error);
  return result;
}

// With no sharing the system refuses the create while another open holds
// the file, before it empties anything.
OpenResult create_file(const Directory& base, std::string_view path) {
  return open_handle(base, path, GENERIC_READ | GENERIC_WRITE, 0, CREATE_ALWAYS);
}

// Append rights alone: every write goes to the end of the file.
OpenResult open_file_to_append(const Directory& base, std::string_view path) {
  return open_handle(base, path, FILE_APPEND_DATA | SYNCHRONIZE, 0, OPEN_ALWAYS);
}

OpenResult create_new_file(const Directory& base, std::string_view path, std::uint32_t) {
  return open_handle(base, path, GENERIC_READ | GENERIC_WRITE, 0, CREATE_NEW);
}

OpenResult open_file_unlinked(const Directory& base, std::string_view path) {
  return open_handle(base, path, GENERIC_READ, sharing_flags(Share::shared), OPEN_EXISTING);
}

std::uint16_t empty_existing_file(const Directory& base, std::string_view path) {
  return open_handle(base, path, GENERIC_WRITE, 0, TRUNCATE_EXISTING).os_error;
}

std::uint16_t remove_file(const Directory& base, std::string_view path) {
  const std::string name = path_in(base, path);
  return ::DeleteFileA(name.c_str()) ? 0 : last_error();
}

std::uint16_t rename_file(const Directory& base, std::string_view from, std::string_view to) {
  const std::string source = path_in(base, from);
  const std::string target = path_in(base, to);
  return ::MoveFileExA(source.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING) ? 0
                                                                                  : last_error();
}

}  // namespace platform
