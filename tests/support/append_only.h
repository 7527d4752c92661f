// A directory with its append-only attribute set for one test (chattr +a):
// it takes new entries but refuses renames and removals. Setting it needs
// the right to and a file system that keeps it; a test skips when set()
// is false. The attribute goes with the object, so that the directory can
// be removed.
#pragma once

#include <string>

#include "support/process_runner.h"

namespace testing_support {

class AppendOnly {
 public:
  explicit AppendOnly(std::string directory) : directory_(std::move(directory)) {
    set_ = run_program("/usr/bin/chattr", {"+a", directory_}, "/").exit_code == 0;
  }
  ~AppendOnly() {
    if (set_) run_program("/usr/bin/chattr", {"-a", directory_}, "/");
  }
  AppendOnly(const AppendOnly&) = delete;
  AppendOnly& operator=(const AppendOnly&) = delete;

  bool set() const { return set_; }

 private:
  std::string directory_;
  bool set_ = false;
};

}  // namespace testing_support
