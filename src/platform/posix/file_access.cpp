#include "platform/file_access.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>

#include "platform/name_resolution.h"
#include "platform/os_error.h"
#include "platform/posix/write_refusals.h"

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

// The mount's own flag, which a read-only bind mount sets as well: asked
// of the file itself, which may be a mount of its own.
bool on_read_only_mount(const Directory& base, const std::string& path) {
  const int descriptor = ::openat(base.descriptor(), path.c_str(), O_PATH | O_CLOEXEC);
  if (descriptor < 0) return false;
  struct statvfs info {};
  const bool read_only = ::fstatvfs(descriptor, &info) == 0 && (info.f_flag & ST_RDONLY) != 0;
  ::close(descriptor);
  return read_only;
}

}  // namespace

// The file's attributes that refuse every open for writing, whoever asks:
// immutable, and append-only (which only an open to append gets past).
// The rights do not weigh append-only at all.
std::optional<AccessRefusal> attribute_refusal(NativeFile descriptor) {
  int flags = 0;
  if (::ioctl(descriptor, FS_IOC_GETFLAGS, &flags) != 0) return std::nullopt;
  if ((flags & FS_IMMUTABLE_FL) != 0) {
    return AccessRefusal{os_error_code(EPERM), "the file is immutable"};
  }
  if ((flags & FS_APPEND_FL) != 0) {
    return AccessRefusal{os_error_code(EPERM), "the file is append-only"};
  }
  return std::nullopt;
}

namespace {

// The same of the file under a name: read through an open for reading
// only, of a regular file alone (an open of a device may have effects of
// its own); a file system without attributes has none.
std::optional<AccessRefusal> attribute_refusal_of_entry(const Directory& base,
                                                        const std::string& path) {
  struct stat info {};
  if (::fstatat(base.descriptor(), path.c_str(), &info, 0) != 0 || !S_ISREG(info.st_mode)) {
    return std::nullopt;
  }
  const int descriptor =
      ::openat(base.descriptor(), path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (descriptor < 0) return std::nullopt;
  std::optional<AccessRefusal> refusal = attribute_refusal(descriptor);
  ::close(descriptor);
  return refusal;
}

}  // namespace

// The effective user's rights, as an open checks them. The system refuses
// a write on a read-only mount there too, but only once the file's own
// bits allow it: a refusal is told as the mount's when the mount is
// read-only, whatever the bits say; and as the file's attributes' when
// they refuse it.
RightsAnswer rights_for(const Directory& base, const std::string& resolved, Access access) {
  const bool writing = access != Access::read_only;
  const int wanted = writing ? R_OK | W_OK : R_OK;
  if (::faccessat(base.descriptor(), resolved.c_str(), wanted, AT_EACCESS) == 0) {
    return RightsAnswer{true, std::nullopt};
  }
  const int refused = errno;
  if (writing && refused != EROFS && on_read_only_mount(base, resolved)) {
    return RightsAnswer{false, refusal_of(EROFS)};
  }
  if (writing && refusal_of(refused)) {
    if (auto attributes = attribute_refusal_of_entry(base, resolved)) {
      return RightsAnswer{false, attributes};
    }
  }
  return RightsAnswer{false, refusal_of(refused)};
}

std::optional<AccessRefusal> access_refusal(const Directory& base, std::string_view path,
                                            Access access) {
  const std::string resolved = resolve_file_name(base, path);
  RightsAnswer rights = rights_for(base, resolved, access);
  if (!rights.granted) return rights.refusal;
  return access != Access::read_only ? attribute_refusal_of_entry(base, resolved) : std::nullopt;
}

}  // namespace platform
