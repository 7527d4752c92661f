// Names relative to a directory handle, as the Windows file functions take
// them: behind the directory's path, unless they are absolute already.
#pragma once

#include <string>
#include <string_view>

#include "platform/directory.h"

namespace platform {

// A name is absolute when it begins with a separator or a drive ("C:").
inline bool is_absolute_name(std::string_view name) {
  if (!name.empty() && (name.front() == '\\' || name.front() == '/')) return true;
  return name.size() >= 2 && name[1] == ':';
}

inline std::string path_in(const Directory& base, std::string_view name) {
  if (is_absolute_name(name)) return std::string(name);
  return base.prefix() + std::string(name);
}

}  // namespace platform
