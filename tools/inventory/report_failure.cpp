/*
 * Explains a failed open by elimination: asks whether reading is refused, then, for a writer,
 * read-write access, and blames another program only when neither is.
 */
#include "tools/inventory/report_failure.h"

#include "platform/file_access.h"
#include "platform/name_resolution.h"

namespace tools {

std::string refused_open_words(const platform::Directory& installation, const std::string& file,
                               bool writing) {
  const std::string on_disk = platform::resolve_file_name(installation, file);
  if (auto refusal = platform::access_refusal(installation, file, platform::Access::read_only)) {
    return on_disk + " cannot be read: " + refusal->reason;
  }
  // A read-only file passes the check above, so only this second one can name its reason.
  if (writing) {
    if (auto refusal =
            platform::access_refusal(installation, file, platform::Access::read_write)) {
      return on_disk + " cannot be opened for writing: " + refusal->reason;
    }
  }
  return on_disk + " is held by another program";
}

}  // namespace tools
