// The settings' values that govern file names, as the file layer takes
// them; and the open of an existing file by those rules, asked again while
// the caller wants another try.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "core/settings.h"
#include "platform/file.h"
#include "platform/file_names.h"

namespace core {

platform::FileNameOptions file_name_options(const Settings& settings);

struct FoundFile {
  platform::File file;
  std::string name;  // the name it was found under
};

// Finds `name` (a name without a directory part in the current directory,
// then in each PATH directory) and opens it. After a failure `retry` gets
// the OS error code (access denied already reported as the sharing
// violation) and tells whether to try again; nothing once it says no.
std::optional<FoundFile> open_found_file(const Settings& settings, const std::string& name,
                                         platform::Access access, platform::Share share,
                                         const std::function<bool(std::uint16_t)>& retry);

}  // namespace core
