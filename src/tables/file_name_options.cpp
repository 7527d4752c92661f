/*
 * Gathers the file-name settings into one options value, read afresh on each call.
 */
#include "tables/file_name_options.h"

namespace tables {

platform::FileNameOptions file_name_options(const core::Settings& settings) {
  namespace s = core::setting;
  platform::FileNameOptions options;
  options.default_directory = settings.text(s::default_dir);
  options.search_path = settings.text(s::path);
  options.file_case = static_cast<int>(settings.number(s::filecase));
  options.dir_case = static_cast<int>(settings.number(s::dircase));
  std::string separator = settings.text(s::dirseparator);
  // An empty setting leaves the separator the options start with; of a longer one only the first
  // character counts.
  if (!separator.empty()) options.dir_separator = separator[0];
  options.trim_file_name = settings.logical(s::trimfilename);
  options.default_extensions = settings.logical(s::defextensions);
  return options;
}

}  // namespace tables
