#include "platform/name_resolution.h"

#include <dirent.h>

#include <algorithm>
#include <cerrno>
#include <optional>
#include <vector>

#include "platform/ascii_case.h"
#include "platform/posix/system_calls.h"

namespace platform {
namespace {

// Closes a directory stream on every way out.
class DirectoryStream {
 public:
  explicit DirectoryStream(const std::string& directory)
      : stream_(os::opendir(directory.empty() ? "." : directory.c_str())) {}
  ~DirectoryStream() {
    if (stream_ != nullptr) os::closedir(stream_);
  }
  DirectoryStream(const DirectoryStream&) = delete;
  DirectoryStream& operator=(const DirectoryStream&) = delete;
  const char* next_name() {
    if (stream_ == nullptr) return nullptr;
    const dirent* entry = os::readdir(stream_);
    if (entry == nullptr && errno != 0) failed_ = true;
    return entry == nullptr ? nullptr : entry->d_name;
  }
  // True when the whole directory was listed.
  bool complete() const { return stream_ != nullptr && !failed_; }

 private:
  DIR* stream_;
  bool failed_ = false;
};

struct Match {
  bool listed = false;              // the directory could be read to its end
  std::optional<std::string> name;  // the entry that the name resolves to
};

// The entry of the directory that equals the name ignoring case; the lowest
// in byte order when several do, so the choice depends neither on the
// spelling nor on the order in which the directory happens to list them.
Match find_ignoring_case(const std::string& directory, std::string_view name) {
  Match match;
  DirectoryStream stream(directory);
  while (const char* entry = stream.next_name()) {
    const std::string_view entry_name(entry);
    if (!equal_ignoring_ascii_case(entry_name, name)) continue;
    if (!match.name || entry_name < *match.name) match.name = std::string(entry_name);
  }
  match.listed = stream.complete();
  return match;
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
  if (path.empty()) return std::string(path);
  std::string resolved = path.front() == '/' ? "/" : "";
  bool lost = false;  // a component matched nothing: the rest cannot exist
  for (const std::string_view component : components_of(path)) {
    if (!resolved.empty() && resolved.back() != '/') resolved += '/';
    if (lost || component == "." || component == "..") {
      resolved += component;
      continue;
    }
    const Match match = find_ignoring_case(resolved, component);
    lost = match.listed && !match.name;
    resolved += match.listed && match.name ? *match.name : std::string(component);
  }
  if (path.back() == '/' && resolved.back() != '/') resolved += '/';
  return resolved;
}

}  // namespace platform
