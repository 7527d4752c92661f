#include "platform/posix/writers_turn.h"

#include <ctime>

#include "platform/ascii_case.h"
#include "platform/file_entry.h"
#include "platform/os_error.h"
#include "platform/posix/marked_file.h"
#include "platform/posix/system_calls.h"

namespace platform {
namespace {

// The wait: this many tries, this far apart.
constexpr int kTries = 100;
constexpr long kPauseNanoseconds = 10'000'000;

// Open to its owner alone: no other user may lock it.
constexpr mode_t kTurnPermissions = 0600;

void pause_between_tries() {
  const struct timespec pause {0, kPauseNanoseconds};
  ::nanosleep(&pause, nullptr);  // a signal that cuts it short only shortens the wait
}

std::string turn_name(std::string_view name) {
  return "_" + ascii_lower(std::string(name)) + ".turn";
}

}  // namespace

WritersTurn::WritersTurn(const Directory& base, const std::string& directory,
                         std::string_view name)
    : base_(base), path_(directory + turn_name(name)) {
  bool wait = false;
  for (int attempt = 0; attempt < kTries; ++attempt) {
    if (wait) pause_between_tries();
    OpenResult made = create_marked_file(base_, path_, kTurnPermissions);
    if (made.ok()) {
      file_ = std::move(made.file);
      os_error_ = 0;
      return;
    }
    if (made.os_error != kFileExists && made.os_error != kFileNotFound) {
      // A create that failed after the file was made (its lock, its mark,
      // its checks) leaves it unmarked: it goes now, not at the next run.
      remove_unheld_file(base_, path_);
      os_error_ = made.os_error;
      return;
    }
    // A turn's file that its writer left when it was killed is cleared at
    // once, and the turn taken; one that a running writer holds is waited
    // for.
    const std::uint16_t cleared =
        made.os_error == kFileExists ? remove_unheld_file(base_, path_) : 0;
    wait = cleared != 0 && !names_missing_entry(cleared);
    os_error_ = kDirectoryBusy;
  }
}

// The file goes while it still bears the mark, so that no other run takes
// its name meanwhile for one left behind.
WritersTurn::~WritersTurn() {
  if (!file_.is_open()) return;
  base_.forget_listings();
  os::unlinkat(base_.descriptor(), path_.c_str());
  file_.close();
}

}  // namespace platform
