// Restoring variables from a memory-variable file and saving them to one.
//
// The format is described in memory_file_reader.h. Both operations run as
// an activation of their own (the caller wraps them); the reader hands the
// privates it created to the caller, so they live until the caller ends.
#pragma once

#include <string>
#include <utility>

#include "core/services.h"
#include "core/value.h"
#include "platform/file.h"
#include "variables/variable_store.h"

namespace variables {

// A restore as a C++ caller asks for it.
struct RestoreRequest {
  explicit RestoreRequest(std::string name) : file_name(std::move(name)) {}

  std::string file_name;
  bool additive = false;    // false: every variable is released first
  bool long_names = false;  // the layout of long names
  std::string mask = "*";
  bool include = true;      // the mask names the variables taken, not those left
};

// A save as a C++ caller asks for it.
struct SaveRequest {
  explicit SaveRequest(std::string name) : file_name(std::move(name)) {}

  std::string file_name;
  std::string mask = "*";
  bool include = true;
  bool long_names = false;
};

// Gives the value of the last record read, nil when the file holds no
// complete record, false when the file could not be opened.
core::Value restore_memory_file(core::Services& core, VariableStore& store,
                                const RestoreRequest& request);
// Writes every visible variable that the mask selects and that the format
// can hold, in name order.
void save_memory_file(core::Services& core, VariableStore& store, const SaveRequest& request);
// The same records written into a file the caller opened (for one written
// beside the file it replaces), at its current position; the file is
// neither flushed nor closed. A failed write is raised under the request's
// file name.
void save_memory_file(core::Services& core, VariableStore& store, const SaveRequest& request,
                      platform::File& file);

// The program's own calls, with the library call's arguments.
// file_name (text) and additive (logical) are required; long_names, mask
// and include fall back to false, "*" and true when absent or of another
// kind. Gives the value of the last record read, nil when the file holds
// no complete record, false when the file could not be opened.
core::Value restore_memory_file(core::Services& core, VariableStore& store,
                                const core::Value& file_name,
                                const core::Value& additive, const core::Value& long_names = {},
                                const core::Value& mask = {}, const core::Value& include = {});

// file_name, mask (texts) and include (logical) are required; long_names
// falls back to false. Writes every visible variable that the mask selects
// and that the format can hold, in name order.
void save_memory_file(core::Services& core, VariableStore& store, const core::Value& file_name,
                      const core::Value& mask, const core::Value& include,
                      const core::Value& long_names = {});

}  // namespace variables
