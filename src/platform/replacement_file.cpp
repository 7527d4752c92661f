#include "platform/replacement_file.h"

#include <utility>

#include "platform/file_names.h"
#include "platform/name_resolution.h"
#include "platform/os_error.h"

namespace platform {
namespace {

// Side names tried before giving up: the side name, then ".1" to ".99".
constexpr int kSideNames = 100;

// The directory part of a path, with its separator; empty for none.
std::string directory_of(const std::string& path) {
  const auto at = path.find_last_of(std::string("/") + kNativeSeparator);
  return at == std::string::npos ? std::string() : path.substr(0, at + 1);
}

}  // namespace

ReplacementFile::ReplacementFile(std::string_view target, std::string_view side_name)
    : target_(target) {
  if (target.empty() || directory_of(target_).size() == target.size()) {
    os_error_ = kFileNotFound;
    return;
  }
  // The directory as it is spelled on disk, so that the side name is looked
  // for, and made, in the directory that holds the target.
  side_ = directory_of(resolve_file_name(target)) + std::string(side_name);
  for (int attempt = 0; attempt < kSideNames; ++attempt) {
    std::string candidate = attempt == 0 ? side_ : side_ + "." + std::to_string(attempt);
    OpenResult created = create_new_file(candidate);
    os_error_ = created.os_error;
    if (created.ok()) {
      file_ = std::move(created.file);
      name_ = std::move(candidate);
      return;
    }
    if (created.os_error != kFileExists) return;
  }
}

ReplacementFile::~ReplacementFile() { abandon(); }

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

std::uint16_t ReplacementFile::commit() { return finish_as(target_); }

std::uint16_t ReplacementFile::keep_in_side() { return finish_as(side_); }

void ReplacementFile::abandon() {
  if (settled_ || name_.empty()) return;
  settled_ = true;
  file_.close();
  remove_file(name_);
}

// The new file reaches the disk before it takes the place of the old one,
// so that no moment shows a name whose contents are not all there.
std::uint16_t ReplacementFile::finish_as(std::string_view final_name) {
  if (settled_ || name_.empty()) return os_error_ != 0 ? os_error_ : kFileNotFound;
  std::uint16_t code = file_.flush();
  if (const std::uint16_t closed = file_.close(); code == 0) code = closed;
  if (code == 0) code = rename_file(name_, final_name);
  if (code != 0) {
    abandon();
    return code;
  }
  settled_ = true;
  return 0;
}

}  // namespace platform
