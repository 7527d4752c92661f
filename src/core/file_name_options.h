// The settings' values that govern file names, as the file layer takes
// them; and the opens of files by those rules, made again while the caller
// wants another try.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "core/settings.h"
#include "platform/directory.h"
#include "platform/file.h"
#include "platform/file_names.h"

namespace core {

platform::FileNameOptions file_name_options(const Settings& settings);

// Whether to try again after a failed open, given its OS error code.
using RetryOpen = std::function<bool(std::uint16_t os_code)>;

// Makes `open_once` until it gives a file, or `retry` says no after a
// failure; nothing then.
std::optional<platform::File> open_retrying(
    const std::function<platform::OpenResult()>& open_once, const RetryOpen& retry);

struct FoundFile {
  platform::File file;
  std::string name;  // the name it was found under
};

// Finds `name` (a name without a directory part in `directory`, then in
// each PATH directory) and opens it. After a failure `retry` gets
// the OS error code (access denied already reported as the sharing
// violation) and tells whether to try again; nothing once it says no.
std::optional<FoundFile> open_found_file(const platform::Directory& directory,
                                         const Settings& settings, const std::string& name,
                                         platform::Access access, platform::Share share,
                                         const RetryOpen& retry);

}  // namespace core
