// The settings' values that govern file names, as the file layer takes them.
#pragma once

#include "core/settings.h"
#include "platform/file_names.h"

namespace core {

platform::FileNameOptions file_name_options(const Settings& settings);

}  // namespace core
