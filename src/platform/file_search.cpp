/*
 * Decides where a name without a directory part is looked for, and whether a candidate counts as a
 * file. Both the existence test and the choice of the name to open go through one search, so they
 * agree on the place. Candidates are converted only for the test; the name handed back is
 * unconverted, and its user has to convert it with the same options.
 */
#include "platform/file_search.h"

#include <optional>
#include <vector>

#include "platform/directory_search.h"

namespace platform {
namespace {

// DEFAULT first, then the PATH directories in the order given.
std::vector<std::string> search_directories(const FileNameOptions& options) {
  std::vector<std::string> directories{options.default_directory};
  const std::string& path = options.search_path;
  // Without this return an empty PATH would add one empty piece, and the current directory would
  // be searched even with DEFAULT set elsewhere.
  if (path.empty()) return directories;
  std::size_t start = 0;
  for (auto end = path.find(';'); end != std::string::npos; end = path.find(';', start)) {
    directories.push_back(path.substr(start, end - start));
    start = end + 1;
  }
  // The piece after the last ";" has no end mark of its own; "a;;b" adds "a", "" and "b".
  directories.push_back(path.substr(start));
  return directories;
}

// The name placed in the first search directory where it exists.
std::optional<std::string> first_place_holding(const Directory& base, const FileNameParts& parts,
                                               const FileNameOptions& options);

}  // namespace

bool test_file_name(const Directory& base, std::string_view name, const FileNameOptions& options) {
  const std::string converted = convert_file_name(name, options);
  // Checked after conversion, since trimming can leave nothing of a name of spaces, and a final
  // "\\" or DIRSEPARATOR is native by now.
  if (converted.empty() || converted.back() == kNativeSeparator) return false;
  return directory_search_finds_file(base, converted);
}

bool file_exists(const Directory& base, std::string_view name, const FileNameOptions& options) {
  const FileNameParts parts = split_file_name(name, options);
  if (!parts.directory.empty()) return test_file_name(base, name, options);
  return first_place_holding(base, parts, options).has_value();
}

std::string find_file_to_open(const Directory& base, std::string_view name,
                              const FileNameOptions& options) {
  const FileNameParts parts = split_file_name(name, options);
  // Returned untested: a missing file shows only when it is opened.
  if (!parts.directory.empty()) return std::string(name);
  if (auto found = first_place_holding(base, parts, options)) return *found;
  return merge_file_name(options.default_directory, parts.base, parts.extension, options);
}

namespace {

std::optional<std::string> first_place_holding(const Directory& base, const FileNameParts& parts,
                                               const FileNameOptions& options) {
  for (const std::string& directory : search_directories(options)) {
    std::string candidate = merge_file_name(directory, parts.base, parts.extension, options);
    if (test_file_name(base, candidate, options)) return candidate;
  }
  return std::nullopt;
}

}  // namespace
}  // namespace platform
