#include "platform/posix/kept_attributes.h"

#include <sys/stat.h>
#include <sys/xattr.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "platform/os_error.h"
#include "platform/posix/system_calls.h"

namespace platform {
namespace {

constexpr const char* kAccessList = "system.posix_acl_access";
constexpr std::string_view kUserPrefix = "user.";

// A value that changes between asking its size and reading it is asked
// for again, this many times.
constexpr int kReadTries = 3;

// The attribute names of a file, or nothing when they cannot be read.
std::optional<std::string> attribute_names(int descriptor) {
  for (int attempt = 0; attempt < kReadTries; ++attempt) {
    const ssize_t size = os::flistxattr(descriptor, nullptr, 0);
    if (size < 0) return std::nullopt;
    std::string names(static_cast<std::size_t>(size), '\0');
    const ssize_t read = os::flistxattr(descriptor, names.data(), names.size());
    if (read >= 0 && static_cast<std::size_t>(read) <= names.size()) {
      names.resize(static_cast<std::size_t>(read));
      return names;
    }
    if (errno != ERANGE) return std::nullopt;
  }
  return std::nullopt;
}

// The value of one attribute; nothing with errno set when it cannot be read
// (ENODATA when the file has none of that name).
std::optional<std::string> attribute_value(int descriptor, const char* name) {
  for (int attempt = 0; attempt < kReadTries; ++attempt) {
    const ssize_t size = os::fgetxattr(descriptor, name, nullptr, 0);
    if (size < 0) return std::nullopt;
    std::string value(static_cast<std::size_t>(size), '\0');
    const ssize_t read = os::fgetxattr(descriptor, name, value.data(), value.size());
    if (read >= 0 && static_cast<std::size_t>(read) <= value.size()) {
      value.resize(static_cast<std::size_t>(read));
      return value;
    }
    if (errno != ERANGE) return std::nullopt;
  }
  errno = ERANGE;
  return std::nullopt;
}

bool is_user_attribute(std::string_view name) {
  return name.size() > kUserPrefix.size() && name.substr(0, kUserPrefix.size()) == kUserPrefix;
}

// ---- The access control list as the system stores it ----
// A header of 4 bytes (the version), then entries of 8 bytes: the tag and
// the permissions (16 bits each, little-endian) and the id (32 bits).

constexpr std::size_t kHeaderSize = 4;
constexpr std::size_t kEntrySize = 8;
constexpr unsigned kOwningGroupTag = 0x04;
constexpr unsigned kMaskTag = 0x10;
constexpr unsigned kAllPermissions = 07;

unsigned little_endian_16(const std::string& bytes, std::size_t at) {
  return static_cast<unsigned char>(bytes[at]) | static_cast<unsigned char>(bytes[at + 1]) << 8;
}

// What the owning group may do under the list: its own entry within the
// mask. None when the list cannot be read as one.
unsigned owning_group_permissions(const std::string& list) {
  if (list.size() < kHeaderSize || (list.size() - kHeaderSize) % kEntrySize != 0) return 0;
  unsigned group = 0;
  unsigned mask = kAllPermissions;
  for (std::size_t at = kHeaderSize; at + kEntrySize <= list.size(); at += kEntrySize) {
    const unsigned tag = little_endian_16(list, at);
    const unsigned permissions = little_endian_16(list, at + 2) & kAllPermissions;
    if (tag == kOwningGroupTag) group = permissions;
    if (tag == kMaskTag) mask = permissions;
  }
  return group & mask;
}

// Where the list is not kept: the group's bits narrowed to what the owning
// group could do under the old list (nothing when it is not known), and no
// list on the new file, so that no named user or group keeps access.
unsigned narrow_to(int to, mode_t bits, const std::optional<std::string>& old_list,
                   std::uint16_t& code) {
  const unsigned group = old_list ? owning_group_permissions(*old_list) : 0;
  const mode_t narrowed = (bits & ~static_cast<mode_t>(S_IRWXG)) | (group << 3 & S_IRWXG);
  if (os::fremovexattr(to, kAccessList) != 0 && errno != ENODATA && errno != EOPNOTSUPP) {
    code = os_error_code(errno);
  } else if (os::fchmod(to, narrowed) != 0) {
    code = os_error_code(errno);
  }
  return kUnkeptAccessList;
}

}  // namespace

unsigned copy_user_attributes(int from, int to) {
  const std::optional<std::string> names = attribute_names(from);
  if (!names) return errno == EOPNOTSUPP ? 0 : kUnkeptUserAttributes;
  unsigned unkept = 0;
  for (std::size_t at = 0; at < names->size();) {
    const std::size_t end = names->find('\0', at);
    const std::string name = names->substr(at, end == std::string::npos ? end : end - at);
    at = end == std::string::npos ? names->size() : end + 1;
    if (!is_user_attribute(name)) continue;
    const std::optional<std::string> value = attribute_value(from, name.c_str());
    if (!value) {
      if (errno != ENODATA) unkept = kUnkeptUserAttributes;  // gone meanwhile: nothing to keep
      continue;
    }
    if (os::fsetxattr(to, name.c_str(), value->data(), value->size()) != 0) {
      unkept = kUnkeptUserAttributes;
    }
  }
  return unkept;
}

unsigned keep_access_list(int from, int to, mode_t bits, std::uint16_t& code) {
  const std::optional<std::string> old_list = attribute_value(from, kAccessList);
  if (!old_list) {
    if (errno != ENODATA && errno != EOPNOTSUPP) return narrow_to(to, bits, std::nullopt, code);
    // No list: none on the new file either.
    if (os::fremovexattr(to, kAccessList) == 0 || errno == ENODATA || errno == EOPNOTSUPP) {
      return 0;
    }
    return narrow_to(to, bits, std::nullopt, code);
  }
  if (os::fsetxattr(to, kAccessList, old_list->data(), old_list->size()) == 0) return 0;
  return narrow_to(to, bits, old_list, code);
}

}  // namespace platform
