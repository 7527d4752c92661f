// What stands under a name, and the files a writer makes beside its own:
// the side file a stopped run left, and scratch space without a name.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/file.h"

namespace platform {

// The entry under a name, its links never followed.
enum class EntryKind { missing, regular_file, link, directory, other };

struct EntryResult {
  EntryKind kind = EntryKind::missing;
  std::uint16_t os_error = 0;  // why the entry could not be looked at (not for missing)
};

// Looks at the entry the name resolves to (resolve_file_name).
EntryResult entry_kind(const Directory& base, std::string_view path);

// Removes a regular file that no process holds open with a share lock and
// no running writer is still writing (create_new_file marks its files so):
// 0 when it was removed, 2 when there is none, 32 while somebody holds it,
// else the OS error code. The name is taken exactly as written. Anything
// other than a regular file is left alone (access denied).
std::uint16_t remove_unheld_file(const Directory& base, std::string_view path);

// What keeps a directory from taking a new file written beside an old one
// and renamed over it: an attribute that refuses renames and removals
// (append-only) or every change (immutable), which no file mode shows.
enum class DirectoryLimit { none, append_only, immutable };

// The limit of `directory`, relative to `base` with its last separator (""
// for `base` itself); none where the file system keeps no such attributes
// or they cannot be read.
DirectoryLimit directory_limit(const Directory& base, const std::string& directory);

// The permission bits to create a file with that is to replace `path`:
// where a regular file is there, its writer's alone, so that the new file
// is never more open than the old one while it is written (publish_file
// then gives it the old one's rights); else those of any new file. Windows
// files take their rights from their directory.
std::uint32_t permissions_to_replace(const Directory& base, std::string_view path);

// A file for reading and writing that no directory lists, gone when it is
// closed: space for data that waits to be read back.
OpenResult create_scratch_file();

}  // namespace platform
