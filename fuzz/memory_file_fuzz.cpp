// Feeds arbitrary bytes to the memory-variable record reader, in both
// layouts, and restores what it reads into a fresh variable store. A damaged
// record ends the reading with its failure, as it would stop the process.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "core/services.h"
#include "variables/memory_file_reader.h"
#include "variables/variable_store.h"

namespace {

void restore_all(const std::uint8_t* data, std::size_t size, variables::RecordLayout layout) {
  core::Services core;
  variables::VariableStore store(core.errors);
  std::size_t position = 0;
  variables::MemoryFileReader reader(
      [&](char* buffer, std::size_t count) {
        std::size_t given = count < size - position ? count : size - position;
        if (given > 0) std::memcpy(buffer, data + position, given);
        position += given;
        return given;
      },
      layout);
  variables::MemoryRecord record;
  const core::PrivateKeeper::SavedBase saved = store.enter_activation();
  while (reader.next(record) == variables::MemoryFileReader::Step::record) {
    store.assign_variable(record.name, record.value);
  }
  store.leave_activation(saved);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  restore_all(data, size, variables::kShortLayout);
  restore_all(data, size, variables::kLongLayout);
  return 0;
}
