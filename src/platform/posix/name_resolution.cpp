#include "platform/name_resolution.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <optional>
#include <vector>

#include "platform/ascii_case.h"

namespace platform {
namespace {

bool entry_exists(const std::string& path) {
  struct stat info {};
  return ::lstat(path.c_str(), &info) == 0;
}

// Closes a directory stream on every way out.
class DirectoryStream {
 public:
  explicit DirectoryStream(const std::string& directory)
      : stream_(::opendir(directory.empty() ? "." : directory.c_str())) {}
  ~DirectoryStream() {
    if (stream_ != nullptr) ::closedir(stream_);
  }
  DirectoryStream(const DirectoryStream&) = delete;
  DirectoryStream& operator=(const DirectoryStream&) = delete;
  const char* next_name() {
    if (stream_ == nullptr) return nullptr;
    const dirent* entry = ::readdir(stream_);
    return entry == nullptr ? nullptr : entry->d_name;
  }

 private:
  DIR* stream_;
};

// The entry of the directory that equals the name ignoring case; the lowest
// in byte order when several do, so the choice does not depend on the order
// in which the directory happens to list them.
std::optional<std::string> find_ignoring_case(const std::string& directory, std::string_view name) {
  std::optional<std::string> best;
  DirectoryStream stream(directory);
  while (const char* entry = stream.next_name()) {
    const std::string_view entry_name(entry);
    if (!equal_ignoring_ascii_case(entry_name, name)) continue;
    if (!best || entry_name < *best) best = std::string(entry_name);
  }
  return best;
}

std::vector<std::string_view> components_of(std::string_view path) {
  std::vector<std::string_view> components;
  std::size_t start = 0;
  while (start <= path.size()) {
    const auto end = std::min(path.find('/', start), path.size());
    if (end > start) components.push_back(path.substr(start, end - start));
    start = end + 1;
  }
  return components;
}

}  // namespace

std::string resolve_file_name(std::string_view path) {
  const std::string as_written(path);
  if (path.empty() || entry_exists(as_written)) return as_written;

  std::string resolved = path.front() == '/' ? "/" : "";
  bool lost = false;  // a component matched nothing: the rest cannot exist
  for (const std::string_view component : components_of(path)) {
    if (!resolved.empty() && resolved.back() != '/') resolved += '/';
    const std::string candidate = resolved + std::string(component);
    if (lost || component == "." || component == ".." || entry_exists(candidate)) {
      resolved = candidate;
      continue;
    }
    const auto match = find_ignoring_case(resolved, component);
    lost = !match;
    resolved += match ? *match : std::string(component);
  }
  if (path.back() == '/' && resolved.back() != '/') resolved += '/';
  return resolved;
}

}  // namespace platform
