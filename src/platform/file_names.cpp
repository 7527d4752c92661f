/*
 * Takes a file name apart, adjusts the parts and puts them together again, purely on strings and
 * without asking the file system. Splitting comes first in a conversion, because case and trimming
 * rules differ between the directory and the rest. Merging and converting are separate steps: a
 * merged name still has its separators and case as given, and only merging limits the length.
 */
#include "platform/file_names.h"

#include "platform/ascii_case.h"

namespace platform {
namespace {

constexpr int kCaseLower = 1;
constexpr int kCaseUpper = 2;

bool is_separator(char c, const FileNameOptions& options) {
  return c == options.dir_separator || c == '\\' || c == '/' || c == ':';
}

std::string change_case(std::string text, int file_case) {
  // A value other than these two leaves the text as it is.
  if (file_case == kCaseLower) return ascii_lower(std::move(text));
  if (file_case == kCaseUpper) return ascii_upper(std::move(text));
  return text;
}

std::string trim_spaces(std::string_view text) {
  const auto first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(' ');
  return std::string(text.substr(first, last - first + 1));
}

// The directory part in native form: both "\\" (taken as a separator on
// every platform) and a DIRSEPARATOR other than the native one become the
// native separator.
std::string to_native_separators(std::string directory, const FileNameOptions& options) {
  for (char& c : directory) {
    // A ':' stays, so "C:\x\" becomes "C:/x/" where the native separator is '/'.
    if (c == '\\' || c == options.dir_separator) c = kNativeSeparator;
  }
  return directory;
}

}  // namespace

FileNameParts split_file_name(std::string_view name, const FileNameOptions& options) {
  std::size_t rest_start = 0;
  // Scans from the end; i is one past the character looked at, so the separator itself falls to
  // the directory. With none found, rest_start stays 0.
  for (std::size_t i = name.size(); i > 0; --i) {
    if (is_separator(name[i - 1], options)) {
      rest_start = i;
      break;
    }
  }
  FileNameParts parts;
  parts.directory = std::string(name.substr(0, rest_start));
  const std::string_view rest = name.substr(rest_start);
  // Only the last dot counts: "a/b.tar.gz" gives "a/", "b.tar" and ".gz". Searching after the
  // directory keeps a dot in "a.d/b" from starting an extension.
  const auto dot = rest.rfind('.');
  if (dot == std::string_view::npos || dot == 0) {
    parts.base = std::string(rest);
  } else {
    parts.base = std::string(rest.substr(0, dot));
    parts.extension = std::string(rest.substr(dot));
  }
  return parts;
}

std::string merge_file_name(std::string_view directory, std::string_view base,
                            std::string_view extension, const FileNameOptions& options) {
  std::string name(directory);
  if (!directory.empty() && !is_separator(directory.back(), options)) name += kNativeSeparator;
  // One separator at most is dropped, even when the directory is empty: "data" and "/x" give
  // "data/x", while "//x" keeps one of its two.
  if (!base.empty() && is_separator(base.front(), options) && base.front() != ':') {
    base.remove_prefix(1);
  }
  name += base;
  // A name without extension gets no lone dot: here "NAME." and "NAME"
  // would be two different files.
  if (!extension.empty() && extension.front() != '.') name += '.';
  name += extension;
  // The cut falls at the end, so an overlong name loses its extension first.
  if (name.size() > kMaxFileNameLength) name.resize(kMaxFileNameLength);
  return name;
}

std::string merge_file_name(const FileNameParts& parts, const FileNameOptions& options) {
  return merge_file_name(parts.directory, parts.base, parts.extension, options);
}

std::string convert_file_name(std::string_view name, const FileNameOptions& options) {
  FileNameParts parts = split_file_name(name, options);
  if (options.trim_file_name) {
    // Spaces inside the directory part stay, as do those right after the extension's dot, which
    // shields them: " a . txt " becomes "a. txt".
    parts.base = trim_spaces(parts.base);
    parts.extension = trim_spaces(parts.extension);
  }
  parts.base = change_case(std::move(parts.base), options.file_case);
  parts.extension = change_case(std::move(parts.extension), options.file_case);
  parts.directory = change_case(std::move(parts.directory), options.dir_case);
  return to_native_separators(std::move(parts.directory), options) + parts.base + parts.extension;
}

PathSplit split_path(std::string_view path) {
  const auto at = path.find_last_of(std::string("/") + kNativeSeparator);
  if (at == std::string_view::npos) return PathSplit{std::string(), std::string(path)};
  return PathSplit{std::string(path.substr(0, at + 1)), std::string(path.substr(at + 1))};
}

std::string directory_in_words(std::string_view directory) {
  if (directory.empty()) return "the current directory";
  // Drops the last character unseen, so a longer directory must end in its separator, as
  // split_path returns it.
  if (directory.size() > 1) directory.remove_suffix(1);
  return "the directory " + std::string(directory);
}

}  // namespace platform
