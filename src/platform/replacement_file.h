// A file written in full beside the one it replaces, then renamed over it:
// at every moment the directory holds the old file or the complete new one,
// whenever the process may be stopped.
//
// The new file is created exclusively (never an entry that is there
// already, never through a link), under a side name in the directory of the
// file it replaces (side_files.h). A side file that no process holds was
// left by a run that was killed: it is cleared, and its name taken; those
// left under the names after it go too. Renaming replaces the entry of the
// old file, be it a link, never what a link points to. In a directory that
// takes no renames (append-only, immutable) nothing is made at all.
//
// Until it has its final name, the new file bears its writer's mark (so
// no other run clears it; create_new_file) and is watched: a signal that
// ends the process removes it (remove_side_files_on_ending_signals). It is
// created no more open than the file it replaces, and published as
// file_publication.h tells.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/file.h"
#include "platform/file_entry.h"
#include "platform/file_publication.h"
#include "platform/side_file_signals.h"

namespace platform {

class ReplacementFile {
 public:
  // Creates the new file for `target`, a name relative to `base`, which
  // outlives this; check is_open() (or os_error()). An empty target, or one
  // that ends in a separator, cannot be replaced.
  ReplacementFile(const Directory& base, std::string_view target, std::string_view side_name);
  // A new file neither committed nor kept is removed.
  ~ReplacementFile();
  ReplacementFile(const ReplacementFile&) = delete;
  ReplacementFile& operator=(const ReplacementFile&) = delete;

  bool is_open() const { return file_.is_open(); }
  // Why the file could not be made, or the last commit failed: the OS
  // error code, and the same in words for a message, which name the
  // directory where the fault lies in it.
  std::uint16_t os_error() const { return os_error_; }
  std::string failure_text() const;
  File& file() { return file_; }
  const std::string& name() const { return name_; }
  const std::string& target() const { return target_; }

  // Copies the rest of `from` into the new file in pieces of at most
  // `piece_size` bytes; false when a piece could not be read or written in
  // full.
  bool copy_from(File& from, std::size_t piece_size);

  // Writes the new file to the disk and gives it the target's name, in the
  // place of the old file or only while the name is free; on any failure
  // the new file is removed and the old one stays. 0 or the OS error code
  // (kFileExists when the name was not free).
  std::uint16_t commit(Publication how = Publication::replacement);
  // After a commit, what the new file could not be given of the old
  // one's, in words for a message ("" when all was kept): it is then no
  // more open than the old one, to anyone.
  std::string unkept_text() const;
  // Leaves the new file under the side name itself, or under its own side
  // name where another entry has that one, and the target alone; 0 or the
  // OS error code.
  std::uint16_t keep_in_side();
  // Removes the new file; the target stays as it was.
  void abandon();

 private:
  std::uint16_t finish_as(std::string_view final_name, Publication how);

  const Directory& base_;
  File file_;
  std::string target_;
  std::string directory_;  // the target's, as spelled on disk, with its separator
  DirectoryLimit limit_ = DirectoryLimit::none;
  std::string side_;
  std::string name_;
  std::optional<SideFileWatch> watch_;
  std::uint16_t os_error_ = 0;
  unsigned unkept_ = 0;  // kUnkept... bits of publish_file
  bool settled_ = false;
};

}  // namespace platform
