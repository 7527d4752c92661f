#include "platform/file_publication.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include "platform/file_names.h"
#include "platform/name_resolution.h"
#include "platform/os_error.h"
#include "platform/posix/kept_attributes.h"
#include "platform/posix/system_calls.h"
#include "platform/posix/writers_turn.h"

namespace platform {
namespace {

std::uint16_t last_error() { return os_error_code(errno); }

// ---- The name taken only while it is free ----

// In one step where the file system can; else as a second name of the new
// file, and the side name removed after it. A side name that cannot be
// removed then stays, another name of the published file, until a later
// run clears it.
std::uint16_t take_free_name(int at, const std::string& side, const std::string& target) {
  if (os::renameat2(at, side.c_str(), target.c_str(), RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS) return last_error();
  if (os::linkat(at, side.c_str(), target.c_str()) != 0) return last_error();
  os::unlinkat(at, side.c_str());
  return 0;
}

std::uint16_t publish_under_new_name(int at, const std::string& side, const ResolvedEntry& entry) {
  if (entry.kind && *entry.kind != ListedKind::unknown) return kFileExists;
  return take_free_name(at, side, entry.path);
}

// ---- The place of the old file ----

// The regular file under the name, open and locked until the new file has
// taken its place; closed when there is none.
struct OldFile {
  File file;
  struct stat info {};
};

// For reading, else for writing where the file may only be written.
int open_to_lock(int at, const std::string& path) {
  constexpr int kFlags = O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY;
  const int descriptor = os::openat(at, path.c_str(), O_RDONLY | kFlags);
  if (descriptor >= 0 || errno != EACCES) return descriptor;
  return os::openat(at, path.c_str(), O_WRONLY | kFlags);
}

// Takes the regular file under the name with the lock of an exclusive
// open: 0 when it is taken or there is none, the sharing violation while
// another process holds it (or when another entry took its name meanwhile),
// else the OS error code (access denied for a file that may be neither
// read nor written).
std::uint16_t take_old_file(int at, const std::string& path, OldFile& old) {
  struct stat named {};
  if (os::fstatat(at, path.c_str(), &named, AT_SYMLINK_NOFOLLOW) != 0) {
    return errno == ENOENT ? 0 : last_error();
  }
  if (!S_ISREG(named.st_mode)) return 0;
  const int descriptor = open_to_lock(at, path);
  if (descriptor < 0) return errno == ENOENT ? 0 : last_error();
  old.file = File(descriptor);
  if (os::fstat(descriptor, &old.info) != 0) return last_error();
  if (old.info.st_dev != named.st_dev || old.info.st_ino != named.st_ino) return kSharingViolation;
  if (os::flock(descriptor, LOCK_EX | LOCK_NB) == 0) return 0;
  return errno == EWOULDBLOCK ? kSharingViolation : last_error();
}

// Only a privileged process gives files away; some file systems keep no
// owners, or none outside their own range.
bool may_not_give(int error) { return error == EPERM || error == EINVAL; }

// The old file's owner and group where the process may give them, else
// its group alone where it may, else the new file's own; `now` is updated.
std::uint16_t take_owner(int descriptor, const struct stat& old, struct stat& now) {
  if (now.st_uid == old.st_uid && now.st_gid == old.st_gid) return 0;
  if (os::fchown(descriptor, old.st_uid, old.st_gid) != 0) {
    if (!may_not_give(errno)) return last_error();
    const bool group_kept = now.st_gid == old.st_gid ||
                            os::fchown(descriptor, static_cast<uid_t>(-1), old.st_gid) == 0;
    if (!group_kept && !may_not_give(errno)) return last_error();
  }
  return os::fstat(descriptor, &now) == 0 ? 0 : last_error();
}

// Then the user attributes, while the new file is still its writer's to
// change; the permission bits, a set-user or set-group bit only where the
// owner or group it belongs to was kept; and last the access control
// list, whose mask the permission bits would otherwise overwrite.
std::uint16_t take_attributes(int descriptor, const OldFile& old, unsigned& unkept) {
  struct stat now {};
  if (os::fstat(descriptor, &now) != 0) return last_error();
  if (const std::uint16_t code = take_owner(descriptor, old.info, now)) return code;
  unkept |= copy_user_attributes(old.file.native(), descriptor);
  mode_t bits = old.info.st_mode & 07777;
  if (now.st_uid != old.info.st_uid) bits &= ~static_cast<mode_t>(S_ISUID);
  if (now.st_gid != old.info.st_gid) bits &= ~static_cast<mode_t>(S_ISGID);
  if (os::fchmod(descriptor, bits) != 0) return last_error();
  std::uint16_t code = 0;
  unkept |= keep_access_list(old.file.native(), descriptor, bits, code);
  return code;
}

// The old file stays locked until the new one has its name, so that no
// process opens it meanwhile to write into a file about to lose its name.
std::uint16_t publish_in_place_of(int at, File& file, const std::string& side,
                                  const std::string& target, unsigned& unkept) {
  OldFile old;
  if (const std::uint16_t code = take_old_file(at, target, old)) return code;
  if (old.file.is_open()) {
    if (const std::uint16_t code = take_attributes(file.native(), old, unkept)) return code;
  }
  return os::renameat(at, side.c_str(), target.c_str()) == 0 ? 0 : last_error();
}

}  // namespace

// The new file is closed once it has its name: until then it bears its
// writer's mark, so that no run clears it as a side file left behind.
std::uint16_t publish_file(const Directory& base, File& file, std::string_view side,
                           std::string_view target, Publication how, unsigned* unkept) {
  unsigned not_kept = 0;
  const std::string side_name(side);
  const WritersTurn turn(base, split_path(side_name).directory, split_path(target).name);
  std::uint16_t code = turn.os_error();
  if (code == 0) {
    // What the directory holds now, within the turn.
    base.forget_listings();
    const ResolvedEntry entry = resolve_file_entry(base, target);
    const int at = base.descriptor();
    code = how == Publication::new_name ? publish_under_new_name(at, side_name, entry)
                                        : publish_in_place_of(at, file, side_name, entry.path,
                                                              not_kept);
    base.forget_listings();
  }
  file.close();
  if (unkept != nullptr) *unkept = code == 0 ? not_kept : 0;
  return code;
}

}  // namespace platform
