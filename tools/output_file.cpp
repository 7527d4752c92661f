/*
 * Decides whether an output name may be written, and undoes the claim after a failed run.
 * claim_output first matches the name against what is on disk, then creates an empty file when
 * nothing is there; the OutputClaim it returns carries the name to write under and whether the
 * file is new. discard_output works from that same claim, so the caller must keep it until the run
 * has succeeded.
 */
#include "tools/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/name_resolution.h"
#include "platform/os_error.h"
#include "tools/tool_failure.h"

namespace tools {
namespace {

#ifdef _WIN32
// Windows has no links for lstat to tell from their targets, and no
// descriptors handed to child processes unless asked.
constexpr int kNotInherited = O_NOINHERIT | O_BINARY;
bool exists(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0;
}
#else
constexpr int kNotInherited = O_CLOEXEC;
// lstat does not follow a link, so a link whose target is gone still counts as existing.
bool exists(const std::string& path) {
  struct stat info {};
  return ::lstat(path.c_str(), &info) == 0;
}
#endif

[[noreturn]] void refuse_existing(const std::string& path, const std::string& existing) {
  std::string as = existing == path ? "" : " (as " + existing + ")";
  throw ToolFailure(path + ": the file exists" + as + "; --force replaces it");
}

}  // namespace

std::string os_reason(int errno_value) { return std::strerror(errno_value); }

std::string file_layer_reason(std::uint16_t code) {
  switch (code) {
    case platform::kFileNotFound: return os_reason(ENOENT);
    case platform::kPathNotFound: return os_reason(ENOTDIR);
    case platform::kAccessDenied: return os_reason(EACCES);
    case platform::kSharingViolation: return "access denied or the file is in use";
    default: return os_reason(code);
  }
}

OutputClaim claim_output(const std::string& path, bool replace) {
  std::string existing = platform::resolve_file_name(path);
  if (exists(existing)) {
    if (!replace) refuse_existing(path, existing);
    return {existing, false};
  }
  // O_EXCL: a file that appeared since the test is not replaced either.
  int descriptor = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | kNotInherited, 0666);
  if (descriptor < 0) {
    // errno is copied at once, since later library calls may overwrite it.
    int reason = errno;
    if (reason == EEXIST && replace) return {path, false};
    if (reason == EEXIST) refuse_existing(path, path);
    throw ToolFailure(path + ": cannot create: " + os_reason(reason));
  }
  ::close(descriptor);
  return {path, true};
}

void discard_output(const OutputClaim& claim) {
  // A file that was there before the claim has created false and is left alone.
  if (claim.created) ::unlink(claim.path.c_str());
}

}  // namespace tools
