// The existence test and the search for the file to open: the name alone
// when it has a directory part, else the DEFAULT directory, then each
// directory of PATH in order. Names are taken relative to the directory
// handle given (DEFAULT's "" is that directory itself).
#pragma once

#include <string>
#include <string_view>

#include "platform/directory.h"
#include "platform/file_names.h"

namespace platform {

// Testing one name: converts it; an empty name or one that ends in a
// separator does not exist. Without wildcards, the name (matched per
// resolve_file_name) exists when it is not a directory. With "*" or "?" in
// its last component, it exists when some entry of its directory that the
// pattern matches is not a directory. Hidden and read-only files count.
bool test_file_name(const Directory& base, std::string_view name, const FileNameOptions& options);

// True when a file of that name exists: the name itself when it has a
// directory part; else in the DEFAULT directory, then in each PATH directory
// (split at ";", nothing trimmed, an empty piece is the current directory).
// No extension is added.
bool file_exists(const Directory& base, std::string_view name, const FileNameOptions& options);

// The name under which the file is to be opened (not yet converted): the
// name itself when it has a directory part; else the name placed in the
// first of DEFAULT, then the PATH directories where test_file_name finds it;
// when it exists nowhere, the name placed in DEFAULT, whose open then fails.
std::string find_file_to_open(const Directory& base, std::string_view name,
                              const FileNameOptions& options);

}  // namespace platform
