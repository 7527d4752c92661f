#include "platform/replacement_file.h"

#include <utility>

#include "platform/file_entry.h"
#include "platform/file_names.h"
#include "platform/file_publication.h"
#include "platform/name_resolution.h"
#include "platform/os_error.h"
#include "platform/side_files.h"

namespace platform {
namespace {

// Creates the side file, taking the name of one that no process holds,
// under whatever spelling it is there.
OpenResult create_side_file(const Directory& base, const std::string& name,
                            std::uint32_t permissions) {
  OpenResult created = create_new_file(base, name, permissions);
  if (created.os_error == kFileExists &&
      remove_unheld_file(base, resolve_file_name(base, name)) == 0) {
    created = create_new_file(base, name, permissions);
  }
  return created;
}

}  // namespace

ReplacementFile::ReplacementFile(const Directory& base, std::string_view target,
                                 std::string_view side_name)
    : base_(base), target_(target) {
  if (target.empty() || split_path(target_).name.empty()) {
    os_error_ = kFileNotFound;
    return;
  }
  // The directory as it is spelled on disk, so that the side name is looked
  // for, and made, in the directory that holds the target.
  directory_ = split_path(resolve_file_name(base_, target)).directory;
  side_ = directory_ + std::string(side_name);
  // A directory that takes no renames would keep every side file made in it.
  limit_ = directory_limit(base_, directory_);
  if (limit_ != DirectoryLimit::none) {
    os_error_ = kAccessDenied;
    return;
  }
  const std::uint32_t permissions = permissions_to_replace(base_, target);
  for (int attempt = 0; attempt < kSideNames; ++attempt) {
    std::string candidate = side_name_at(side_, attempt);
    // No signal sees the new file unwatched.
    const EndingSignalsHeld held;
    OpenResult created = create_side_file(base_, candidate, permissions);
    os_error_ = created.os_error;
    if (created.ok()) {
      file_ = std::move(created.file);
      name_ = std::move(candidate);
      watch_.emplace(base_, name_);
      clear_abandoned_side_files(base_, side_, attempt + 1);
      return;
    }
    if (created.os_error != kFileExists) break;
  }
  // A create that failed after the file was made (its lock, its checks)
  // leaves it without a holder: it goes as any side file left behind.
  clear_abandoned_side_files(base_, side_);
}

std::string ReplacementFile::failure_text() const {
  const std::string directory = directory_in_words(directory_);
  switch (limit_) {
    case DirectoryLimit::append_only: return directory + " is append-only: it takes no renames";
    case DirectoryLimit::immutable: return directory + " is immutable: it takes no new files";
    case DirectoryLimit::none: break;
  }
  if (os_error_ == kDirectoryBusy) return "another writer is naming a file in " + directory;
  return os_error_text(os_error_);
}

ReplacementFile::~ReplacementFile() { abandon(); }

std::string ReplacementFile::unkept_text() const {
  const bool list = (unkept_ & kUnkeptAccessList) != 0;
  const bool attributes = (unkept_ & kUnkeptUserAttributes) != 0;
  if (!list && !attributes) return {};
  std::string text = list && attributes ? "the old file's access control list and user attributes"
                     : list             ? "the old file's access control list"
                                        : "the old file's user attributes";
  text += " could not be kept";
  if (list) text += "; named users and groups lose their access to it";
  return text;
}

bool ReplacementFile::copy_from(File& from, std::size_t piece_size) {
  std::string piece(piece_size, '\0');
  for (;;) {
    const IoResult read = from.read(piece.data(), piece.size());
    if (read.os_error != 0) return false;
    if (read.bytes == 0) return true;
    const IoResult written = file_.write(piece.data(), read.bytes);
    if (written.os_error != 0 || written.bytes != read.bytes) return false;
  }
}

std::uint16_t ReplacementFile::commit(Publication how) { return finish_as(target_, how); }

std::uint16_t ReplacementFile::keep_in_side() { return finish_as(side_, Publication::new_name); }

void ReplacementFile::abandon() {
  if (settled_ || name_.empty()) return;
  const EndingSignalsHeld held;
  settled_ = true;
  file_.close();
  remove_file(base_, name_);
  watch_.reset();
}

// The new file reaches the disk before it takes the place of the old one,
// so that no moment shows a name whose contents are not all there. It bears
// its writer's mark until it has its name, so that no other run takes it
// for a file left behind, and is watched until then, with the ending
// signals waiting, so that no signal removes the side name once it may be
// another run's.
std::uint16_t ReplacementFile::finish_as(std::string_view final_name, Publication how) {
  if (settled_ || name_.empty()) return os_error_ != 0 ? os_error_ : kFileNotFound;
  if (const std::uint16_t code = file_.flush()) {
    abandon();
    os_error_ = code;
    return code;
  }
  const EndingSignalsHeld held;
  std::uint16_t code =
      name_ == final_name ? file_.close()
                          : publish_file(base_, file_, name_, final_name, how, &unkept_);
  // A side name that another writer's entry holds is left to it: an entry
  // kept then stays under the name it was written under.
  if (code == kFileExists && final_name == side_) code = 0;
  if (code != 0) remove_file(base_, name_);
  watch_.reset();
  settled_ = true;
  os_error_ = code;
  return code;
}

}  // namespace platform
