// Restoring variables from a memory-variable file and saving them to one.
//
// The format is described in memory_file_reader.h. Both operations run as
// an activation of their own (the caller wraps them); the reader hands the
// privates it created to the caller, so they live until the caller ends.
#pragma once

#include "core/error_launcher.h"
#include "core/settings.h"
#include "core/unrecoverable.h"
#include "core/value.h"
#include "variables/variable_store.h"

namespace variables {

struct MemoryFileServices {
  VariableStore& store;
  core::ErrorLauncher& errors;
  const core::Settings& settings;
  const core::Unrecoverable& stop;
};

// file_name (text) and additive (logical) are required; long_names, mask
// and include fall back to false, "*" and true when absent or of another
// kind. Gives the value of the last record read, nil when the file holds
// no complete record, false when the file could not be opened.
core::Value restore_memory_file(MemoryFileServices& services, const core::Value& file_name,
                                const core::Value& additive, const core::Value& long_names = {},
                                const core::Value& mask = {}, const core::Value& include = {});

// file_name, mask (texts) and include (logical) are required; long_names
// falls back to false. Writes every visible variable that the mask selects
// and that the format can hold, in name order.
void save_memory_file(MemoryFileServices& services, const core::Value& file_name,
                      const core::Value& mask, const core::Value& include,
                      const core::Value& long_names = {});

}  // namespace variables
