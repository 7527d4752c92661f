// File names as the runtime takes them: three parts (directory part, base
// name, extension), merged back under a length limit, and converted by the
// file-name settings before they reach the file system.
//
// This floor knows nothing of the settings store: callers fill a
// FileNameOptions from the settings' current values and hand it in.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

// The native directory separator: what merging puts in, what conversion
// turns the DIRSEPARATOR character and "\\" into, and the DIRSEPARATOR
// setting's default.
#ifdef _WIN32
constexpr char kNativeSeparator = '\\';
#else
constexpr char kNativeSeparator = '/';
#endif

// A merged name holds at most this many characters; the rest is cut off.
constexpr std::size_t kMaxFileNameLength = 262;

// The settings' values that govern file names.
struct FileNameOptions {
  std::string default_directory;    // DEFAULT: "" is the current directory
  std::string search_path;          // PATH: directories separated by ";"
  int file_case = 0;                // FILECASE: 0 none, 1 lower, 2 upper (base name and extension)
  int dir_case = 0;                 // DIRCASE: the same for the directory part
  char dir_separator = kNativeSeparator;  // DIRSEPARATOR: its first character (native when empty)
  bool trim_file_name = false;      // TRIMFILENAME: spaces around base name and extension go
  bool default_extensions = true;   // DEFEXTENSIONS: callers add their default extension
};

struct FileNameParts {
  // Up to and including the last separator (the DIRSEPARATOR character,
  // "\\", "/" or ":"); empty when there is none.
  std::string directory;
  // What follows the directory part, up to the extension.
  std::string base;
  // From the last "." of the rest on, "." included; a "." at the first
  // position of the rest does not start one (".profile" has none). May be empty.
  std::string extension;
};

FileNameParts split_file_name(std::string_view name, const FileNameOptions& options = {});

// directory + a separator when the directory is not empty and does not end in
// one (the DIRSEPARATOR character, "\\", "/" or ":") + the base name without
// a separator at its start + "." when the extension is not empty and lacks
// it + the extension; cut to kMaxFileNameLength.
std::string merge_file_name(std::string_view directory, std::string_view base,
                            std::string_view extension, const FileNameOptions& options = {});
std::string merge_file_name(const FileNameParts& parts, const FileNameOptions& options = {});

// A path as handed to the file system, split after its last separator
// ("/" or the native one): the directory part, that separator included
// (empty when there is none), and the last name (empty when the path ends
// in a separator).
struct PathSplit {
  std::string directory;
  std::string name;
};

PathSplit split_path(std::string_view path);

// The directory part of a path in words for a message: "the directory "
// and the part without its last separator ("/" stays), or "the current
// directory" when there is none.
std::string directory_in_words(std::string_view directory);

// The settings' conversion, applied to every name handed to the file system:
// TRIMFILENAME, FILECASE, DIRCASE (letters a-z / A-Z only), then every
// DIRSEPARATOR character and every "\\" becomes kNativeSeparator.
std::string convert_file_name(std::string_view name, const FileNameOptions& options = {});

}  // namespace platform
