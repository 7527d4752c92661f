/*
 * Gathers the settings that govern file names into one options record and opens files by it. An
 * open is a loop of attempts in which each failure's OS code goes to the caller's callback, which
 * decides whether to go on. For a file that must be searched for, every attempt repeats the search
 * as well as the open, so a file that has appeared or moved since the last try can be found.
 */
#include "core/file_name_options.h"

#include "platform/file_search.h"
#include "platform/held_listings.h"

namespace core {
namespace {

// Finding the file and opening it take one listing of its directory; each
// try takes a fresh one.
platform::OpenResult find_and_open(const platform::Directory& directory, const std::string& name,
                                   const platform::FileNameOptions& options,
                                   platform::Access access, platform::Share share,
                                   std::string& found) {
  // Needs a name to last until the function returns; an unnamed temporary would be gone before the
  // search. It ends with the attempt, before the caller is asked about another.
  const platform::HeldListings one_listing(directory);
  found = platform::find_file_to_open(directory, name, options);
  return platform::open_file(directory, platform::convert_file_name(found, options), access, share);
}

}  // namespace

platform::FileNameOptions file_name_options(const Settings& settings) {
  platform::FileNameOptions options;
  options.default_directory = settings.text(setting::default_dir);
  options.search_path = settings.text(setting::path);
  options.file_case = static_cast<int>(settings.number(setting::filecase));
  options.dir_case = static_cast<int>(settings.number(setting::dircase));
  std::string separator = settings.text(setting::dirseparator);
  // Only the first character is used. An empty setting leaves the separator that the options start
  // with.
  if (!separator.empty()) options.dir_separator = separator.front();
  options.trim_file_name = settings.logical(setting::trimfilename);
  options.default_extensions = settings.logical(setting::defextensions);
  return options;
}

std::optional<platform::File> open_retrying(
    const std::function<platform::OpenResult()>& open_once, const RetryOpen& retry) {
  // There is no limit on attempts here: the callback must say no at some point, or a lasting
  // failure loops forever.
  for (;;) {
    platform::OpenResult opened = open_once();
    if (opened.ok()) return std::move(opened.file);
    if (!retry(opened.os_error)) return std::nullopt;
  }
}

std::optional<FoundFile> open_found_file(const platform::Directory& directory,
                                         const Settings& settings, const std::string& name,
                                         platform::Access access, platform::Share share,
                                         const RetryOpen& retry) {
  // Taken once before the loop, so settings changed by the callback do not affect later attempts
  // of this open.
  platform::FileNameOptions options = file_name_options(settings);
  std::string found;
  std::optional<platform::File> file = open_retrying(
      [&] { return find_and_open(directory, name, options, access, share, found); },
      retry);
  if (!file) return std::nullopt;
  return FoundFile{std::move(*file), std::move(found)};
}

}  // namespace core
