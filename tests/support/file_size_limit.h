// A limit on the size of the files the test process writes, for one test:
// a write that would pass it writes what fits, then fails with "file too
// large", as on a full disk, and the signal that would end the process is
// ignored meanwhile. POSIX only.
#pragma once

#include <sys/resource.h>

#include <csignal>

namespace testing_support {

class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    set_ = ::getrlimit(RLIMIT_FSIZE, &previous_) == 0;
    if (!set_) return;
    previous_handler_ = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = previous_;
    small.rlim_cur = bytes;
    set_ = ::setrlimit(RLIMIT_FSIZE, &small) == 0;
  }
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &previous_);
    std::signal(SIGXFSZ, previous_handler_);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

  bool set() const { return set_; }

 private:
  struct rlimit previous_ {};
  void (*previous_handler_)(int) = SIG_DFL;
  bool set_ = false;
};

}  // namespace testing_support
