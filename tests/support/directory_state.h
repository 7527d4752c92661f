// Every regular file of a directory with its bytes and modification time,
// to show that a run changed none of them.
#pragma once

#include <cstdint>
#include <map>
#include <string>

namespace testing_support {

struct FileState {
  std::string bytes;
  std::int64_t seconds = 0;
  long nanoseconds = 0;
  friend bool operator==(const FileState&, const FileState&) = default;
};

std::map<std::string, FileState> directory_state(const std::string& directory);

}  // namespace testing_support
