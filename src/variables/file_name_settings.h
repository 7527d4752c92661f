// The settings that govern file names, as the file layer takes them.
#pragma once

#include "core/settings.h"
#include "platform/file_names.h"

namespace variables {

platform::FileNameOptions file_name_options(const core::Settings& settings);

}  // namespace variables
