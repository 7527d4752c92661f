#include "core/file_name_options.h"

namespace core {

platform::FileNameOptions file_name_options(const Settings& settings) {
  platform::FileNameOptions options;
  options.default_directory = settings.text(setting::default_dir);
  options.search_path = settings.text(setting::path);
  options.file_case = static_cast<int>(settings.number(setting::filecase));
  options.dir_case = static_cast<int>(settings.number(setting::dircase));
  std::string separator = settings.text(setting::dirseparator);
  if (!separator.empty()) options.dir_separator = separator.front();
  options.trim_file_name = settings.logical(setting::trimfilename);
  options.default_extensions = settings.logical(setting::defextensions);
  return options;
}

}  // namespace core
