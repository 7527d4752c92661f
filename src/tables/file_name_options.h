// The file-name settings as the file layer takes them.
#pragma once

#include "core/settings.h"
#include "platform/file_names.h"

namespace tables {

platform::FileNameOptions file_name_options(const core::Settings& settings);

}  // namespace tables
