// The error level: 0 at start, the process's exit code at the end.
#pragma once

namespace core {

class ErrorLevel {
 public:
  int get() const { return level_; }
  // Returns the level before the call.
  int set(int level) {
    int previous = level_;
    level_ = level;
    return previous;
  }

 private:
  int level_ = 0;
};

}  // namespace core
