// The two ways the companion command fails: a bad command line (a pointer
// to --help follows the message, exit code kBadArguments) and a file that
// could not be read or written (the message alone, exit code kFailed).
#pragma once

#include <stdexcept>
#include <string>

namespace tools {

class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class ToolFailure : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace tools
