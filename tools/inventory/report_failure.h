// Why the report cannot open a file of an installation, in plain words.
// The report's runtime takes a file that may not be opened for one that
// another program holds (both are the sharing violation), settles the
// error without a word and fails at a later step, whose line says nothing
// of the file; the inventory names the file and the reason.
#pragma once

#include <string>

#include "platform/directory.h"

namespace tools {

// The file `file` (as the runtime named it) in the installation's
// directory, named as it is on disk, and why an open of it failed with
// the sharing violation: it may not be read, it may not be opened for
// writing (when `writing`: the report opens the companies table and its
// memo file so) and why, or another program holds it.
std::string refused_open_words(const platform::Directory& installation, const std::string& file,
                               bool writing);

}  // namespace tools
