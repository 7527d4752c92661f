#include "tools/shared/output_file.h"

#include "platform/file_entry.h"
#include "platform/file_names.h"
#include "platform/name_resolution.h"
#include "platform/os_error.h"
#include "tools/shared/shown_text.h"
#include "tools/shared/tool_failure.h"

namespace tools {
namespace {

// Side names that a writer may have taken: the side name, then ".1" to
// ".99" (ReplacementFile).
constexpr int kSideNames = 100;
constexpr const char* kSidePrefix = "_";

[[noreturn]] void refuse_existing(const std::string& path, const std::string& existing) {
  std::string as = existing == path ? "" : " (as " + shown_given(existing) + ")";
  throw ToolFailure(shown_given(path) + ": the file exists" + as + "; --force replaces it");
}

std::string::size_type name_start(const std::string& path) {
  const auto slash = path.find_last_of(std::string("/") + platform::kNativeSeparator);
  return slash == std::string::npos ? 0 : slash + 1;
}

// A side file whose writer is gone holds no lock: it is removed. The names
// were taken in order, so the first missing one ends the search.
void clear_abandoned_side_files(const platform::Directory& directory,
                                const std::string& side_path) {
  for (int n = 0; n < kSideNames; ++n) {
    const std::string name = n == 0 ? side_path : side_path + "." + std::to_string(n);
    if (platform::remove_unheld_file(directory, name) == platform::kFileNotFound) return;
  }
}

}  // namespace

void fail_to_write(const std::string& path, std::uint16_t os_error) {
  throw ToolFailure(shown_given(path) + ": cannot write: " + platform::os_error_text(os_error));
}

OutputFile::OutputFile(const std::string& path, bool replace) : path_(path), replace_(replace) {
  const platform::EntryResult entry = platform::entry_kind(directory_, path);
  if (entry.os_error != 0) {
    throw ToolFailure(shown_given(path) + ": cannot create: " +
                      platform::os_error_text(entry.os_error));
  }
  if (entry.kind != platform::EntryKind::missing) {
    const std::string existing = platform::resolve_file_name(directory_, path);
    if (!replace) refuse_existing(path, existing);
    if (entry.kind != platform::EntryKind::regular_file) {
      throw ToolFailure(shown_given(path) + ": not a regular file; it is left as it is");
    }
    path_ = existing;
  }
  const std::string side_name = kSidePrefix + path_.substr(name_start(path_));
  const std::string resolved = platform::resolve_file_name(directory_, path_);
  const std::string side_path = resolved.substr(0, name_start(resolved)) + side_name;
  // The replacement takes over, or clears, the side files that runs stopped
  // before their end left beside the target.
  replacement_.emplace(directory_, path_, side_name);
  if (!replacement_->is_open()) {
    // A create that failed after the file was made (its lock, its checks)
    // leaves it without a holder: it goes as any abandoned side file.
    clear_abandoned_side_files(directory_, side_path);
    throw ToolFailure(shown_given(path) + ": cannot create: " +
                      platform::os_error_text(replacement_->os_error()));
  }
}

OutputFile::~OutputFile() = default;

void OutputFile::commit() {
  const std::uint16_t code = replacement_->commit(replace_ ? platform::Publication::replacement
                                                           : platform::Publication::new_name);
  // A file that appeared under the name meanwhile is not replaced either.
  if (code == platform::kFileExists && !replace_) {
    refuse_existing(path_, platform::resolve_file_name(directory_, path_));
  }
  if (code != 0) fail_to_write(path_, code);
}

}  // namespace tools
