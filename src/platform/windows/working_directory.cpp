/*
 * Moves the process's working directory and later restores it, with entered_ telling whether a
 * return is still owed.
 */
#include "platform/working_directory.h"

namespace platform {

DirectoryVisit::DirectoryVisit(const std::string& path) {
  namespace fs = std::filesystem;
  fs::directory_iterator entries(path, failure_);
  for (; !failure_ && entries != fs::directory_iterator(); entries.increment(failure_)) {
  }
  if (failure_) return;
  previous_ = fs::current_path(failure_);
  if (failure_) return;
  fs::current_path(path, failure_);
  entered_ = !failure_;
}

DirectoryVisit::~DirectoryVisit() { leave(); }

bool DirectoryVisit::leave() {
  if (!entered_) return true;
  std::filesystem::current_path(previous_, failure_);
  // entered_ stays true here, so a later leave() or the destructor tries again.
  if (failure_) return false;
  entered_ = false;
  return true;
}

}  // namespace platform
