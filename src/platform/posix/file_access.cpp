#include "platform/file_access.h"

#include <fcntl.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>

#include "platform/name_resolution.h"
#include "platform/os_error.h"

namespace platform {
namespace {

std::optional<AccessRefusal> refusal_of(int errno_value) {
  switch (errno_value) {
    case EACCES:
    case EPERM: return AccessRefusal{os_error_code(errno_value), "permission denied"};
    case EROFS: return AccessRefusal{os_error_code(errno_value), "read-only file system"};
    default: return std::nullopt;
  }
}

// The mount's own flag, which a read-only bind mount sets as well.
bool on_read_only_mount(const std::string& path) {
  struct statvfs info {};
  return ::statvfs(path.c_str(), &info) == 0 && (info.f_flag & ST_RDONLY) != 0;
}

}  // namespace

std::optional<AccessRefusal> access_refusal(std::string_view path, Access access) {
  const std::string resolved = resolve_file_name(path);
  const bool writing = access == Access::read_write;
  if (writing && on_read_only_mount(resolved)) return refusal_of(EROFS);
  // The effective user's rights, as an open checks them.
  const int wanted = writing ? R_OK | W_OK : R_OK;
  if (::faccessat(AT_FDCWD, resolved.c_str(), wanted, AT_EACCESS) == 0) return std::nullopt;
  return refusal_of(errno);
}

}  // namespace platform
