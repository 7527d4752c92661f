/*
 * Writes an output file under a side name and gives it its final name only at commit. The
 * constructor checks what stands under the name, refuses or adopts it, and opens the replacement;
 * the caller fills file() and then calls commit, which applies the same replace choice again.
 * Failures leave as ToolFailure with the path in front.
 */
#include "tools/shared/output_file.h"

#include "platform/file_entry.h"
#include "platform/file_names.h"
#include "platform/name_resolution.h"
#include "platform/os_error.h"
#include "platform/side_files.h"
#include "tools/shared/shown_text.h"
#include "tools/shared/tool_failure.h"

namespace tools {
namespace {

[[noreturn]] void refuse_existing(const std::string& path, const std::string& existing) {
  std::string as = existing == path ? "" : " (as " + shown_given(existing) + ")";
  throw ToolFailure(shown_given(path) + ": the file exists" + as + "; --force replaces it");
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
    // With "firmas.dat" asked for and "FIRMAS.DAT" resolved, path_ becomes "FIRMAS.DAT", so the
    // side name and the messages of commit both use the spelling on disk.
    path_ = existing;
  }
  // The replacement takes over, or clears, the side files that runs stopped
  // before their end left beside the target.
  replacement_.emplace(directory_, path_, platform::side_name_of(platform::split_path(path_).name));
  if (!replacement_->is_open()) {
    throw ToolFailure(shown_given(path) + ": cannot create: " + replacement_->failure_text());
  }
}

OutputFile::~OutputFile() = default;

std::string OutputFile::commit() {
  const std::uint16_t code = replacement_->commit(replace_ ? platform::Publication::replacement
                                                           : platform::Publication::new_name);
  // A file that appeared under the name meanwhile is not replaced either.
  if (code == platform::kFileExists && !replace_) {
    refuse_existing(path_, platform::resolve_file_name(directory_, path_));
  }
  // When replacing, kFileExists is reported here like any other code; only the new-name case gets
  // the message about --force.
  if (code != 0) throw ToolFailure(path_ + ": cannot write: " + replacement_->failure_text());
  const std::string unkept = replacement_->unkept_text();
  // An empty text is returned bare, without the path, so the caller can test for it.
  return unkept.empty() ? unkept : path_ + ": " + unkept;
}

}  // namespace tools
