#include "platform/directory_search.h"

#include <dirent.h>
#include <sys/stat.h>

#include <memory>

#include "platform/file_names.h"
#include "platform/name_resolution.h"
#include "platform/posix/system_calls.h"

namespace platform {
namespace {

bool is_file(const std::string& path) {
  struct stat info {};
  return os::stat(path.c_str(), &info) == 0 && !S_ISDIR(info.st_mode);
}

// With a wildcard the search goes past directories: the name exists as soon
// as one matching entry is not a directory.
bool any_file_matches(const std::string& directory, std::string_view pattern) {
  const std::string where = directory.empty() ? "." : resolve_file_name(directory);
  const std::unique_ptr<DIR, int (*)(DIR*)> stream(os::opendir(where.c_str()), os::closedir);
  if (!stream) return false;
  while (const dirent* entry = os::readdir(stream.get())) {
    if (matches_wildcard(pattern, entry->d_name) && is_file(where + '/' + entry->d_name)) {
      return true;
    }
  }
  return false;
}

}  // namespace

bool directory_search_finds_file(const std::string& name) {
  const auto last_separator = name.rfind(kNativeSeparator);
  const std::size_t last_start = last_separator == std::string::npos ? 0 : last_separator + 1;
  const std::string_view last = std::string_view(name).substr(last_start);
  if (has_wildcard(last)) return any_file_matches(name.substr(0, last_start), last);
  return is_file(resolve_file_name(name));
}

}  // namespace platform
