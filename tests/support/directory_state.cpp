/*
 * Maps file names to bytes and modification time, so comparing two results also reveals added or
 * removed files.
 */
#include "support/directory_state.h"

#include <filesystem>

#include "support/test_support.h"

namespace testing_support {

std::map<std::string, FileState> directory_state(const std::string& directory) {
  std::map<std::string, FileState> state;
  for (const auto& entry : std::filesystem::directory_iterator(directory)) {
    // Subdirectories are skipped, not descended into.
    if (!entry.is_regular_file()) continue;
    const std::string path = entry.path().string();
    struct timespec time = modification_time(path);
    state[entry.path().filename().string()] = FileState{read_file(path), time.tv_sec, time.tv_nsec};
  }
  return state;
}

}  // namespace testing_support
