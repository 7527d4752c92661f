// A directory on Windows is its path, with an open handle of it held
// without delete sharing, so that the path keeps leading to it: nobody can
// rename or remove it while the handle is open.
#include "platform/directory.h"

#include <windows.h>

#include <utility>

#include "platform/windows/directory_path.h"

namespace platform {
namespace {

// Others may read and write in the directory, but not rename or remove it.
constexpr DWORD kSharing = FILE_SHARE_READ | FILE_SHARE_WRITE;
// Backup semantics open a directory; a reparse point (a link, a junction)
// is opened itself, not what it leads to.
constexpr DWORD kOwnEntry = FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT;

HANDLE open_handle(const std::string& path, DWORD flags) {
  return ::CreateFileA(path.c_str(), FILE_READ_ATTRIBUTES, kSharing, nullptr, OPEN_EXISTING, flags,
                       nullptr);
}

std::string with_separator(std::string path) {
  if (!path.empty() && path.back() != '\\' && path.back() != '/' && path.back() != ':') {
    path += '\\';
  }
  return path;
}

// The handle, when it is a directory that may be entered; the code of why
// not otherwise (the handle is then closed).
DWORD checked_directory(HANDLE handle, bool links_refused) {
  BY_HANDLE_FILE_INFORMATION information{};
  if (!::GetFileInformationByHandle(handle, &information)) return ::GetLastError();
  const DWORD attributes = information.dwFileAttributes;
  if (links_refused && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
    return ERROR_CANT_ACCESS_FILE;
  }
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) return ERROR_DIRECTORY;
  return 0;
}

OpenedDirectory opened(const std::string& path, bool links_refused) {
  HANDLE handle = open_handle(path, links_refused ? kOwnEntry : FILE_FLAG_BACKUP_SEMANTICS);
  if (handle == INVALID_HANDLE_VALUE) {
    return OpenedDirectory{Directory(), static_cast<int>(::GetLastError())};
  }
  if (const DWORD refused = checked_directory(handle, links_refused)) {
    ::CloseHandle(handle);
    return OpenedDirectory{Directory(), static_cast<int>(refused)};
  }
  return OpenedDirectory{Directory(with_separator(path), handle), 0};
}

}  // namespace

Directory::~Directory() { close(); }

Directory::Directory(Directory&& other) noexcept
    : prefix_(std::exchange(other.prefix_, {})),
      handle_(std::exchange(other.handle_, nullptr)),
      held_(std::exchange(other.held_, {})) {}

Directory& Directory::operator=(Directory&& other) noexcept {
  if (this != &other) {
    close();
    prefix_ = std::exchange(other.prefix_, {});
    handle_ = std::exchange(other.handle_, nullptr);
    held_ = std::exchange(other.held_, {});
  }
  return *this;
}

bool Directory::is_working_directory() const { return handle_ == nullptr; }

void Directory::close() {
  if (handle_ != nullptr) ::CloseHandle(static_cast<HANDLE>(std::exchange(handle_, nullptr)));
  prefix_.clear();
  held_.listings.clear();
}

OpenedDirectory open_directory(const std::string& path) { return opened(path, false); }

OpenedDirectory open_subdirectory(const Directory& parent, const std::string& name) {
  return opened(path_in(parent, name), true);
}

IdentityResult identity_of(const Directory& directory) {
  HANDLE handle = static_cast<HANDLE>(directory.native_handle());
  const bool own = handle == nullptr;
  if (own) handle = open_handle(".", FILE_FLAG_BACKUP_SEMANTICS);
  if (handle == INVALID_HANDLE_VALUE) return IdentityResult{{}, static_cast<int>(::GetLastError())};
  BY_HANDLE_FILE_INFORMATION information{};
  const bool known = ::GetFileInformationByHandle(handle, &information) != 0;
  const DWORD code = known ? 0 : ::GetLastError();
  if (own) ::CloseHandle(handle);
  if (!known) return IdentityResult{{}, static_cast<int>(code)};
  const std::uint64_t index =
      (static_cast<std::uint64_t>(information.nFileIndexHigh) << 32) | information.nFileIndexLow;
  return IdentityResult{{information.dwVolumeSerialNumber, index}, 0};
}

DirectoryFailure directory_failure(int error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND: return DirectoryFailure::missing;
    case ERROR_DIRECTORY: return DirectoryFailure::not_a_directory;
    case ERROR_CANT_ACCESS_FILE: return DirectoryFailure::link;
    default: return DirectoryFailure::other;
  }
}

}  // namespace platform
