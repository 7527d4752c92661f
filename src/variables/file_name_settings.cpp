/*
 * Gathers the file name settings into one options value, read afresh at each call, so a later
 * change of a setting does not reach options already built.
 */
#include "variables/file_name_settings.h"

namespace variables {

platform::FileNameOptions file_name_options(const core::Settings& settings) {
  platform::FileNameOptions options;
  options.default_directory = settings.text(core::setting::default_dir);
  options.search_path = settings.text(core::setting::path);
  options.file_case = static_cast<int>(settings.number(core::setting::filecase));
  options.dir_case = static_cast<int>(settings.number(core::setting::dircase));
  std::string separator = settings.text(core::setting::dirseparator);
  // Only the first character counts; an empty setting keeps the separator that FileNameOptions
  // starts with.
  if (!separator.empty()) options.dir_separator = separator.front();
  options.trim_file_name = settings.logical(core::setting::trimfilename);
  options.default_extensions = settings.logical(core::setting::defextensions);
  return options;
}

}  // namespace variables
