/*
 * Builds the numbered side names and removes the files left under them, walking the names in order
 * until one has no entry.
 */
#include "platform/side_files.h"

#include "platform/file_entry.h"
#include "platform/name_resolution.h"
#include "platform/os_error.h"

namespace platform {

std::string side_name_of(std::string_view name) { return "_" + std::string(name); }

std::string side_name_at(const std::string& side, int attempt) {
  return attempt == 0 ? side : side + "." + std::to_string(attempt);
}

void clear_abandoned_side_files(const Directory& base, const std::string& side, int first) {
  for (int attempt = first; attempt < kSideNames; ++attempt) {
    const std::string name = resolve_file_name(base, side_name_at(side, attempt));
    // A removal refused for another reason moves on to the next name.
    if (names_missing_entry(remove_unheld_file(base, name))) return;
  }
}

}  // namespace platform
