// Writing and reading control files (memory-variable files) through the
// runtime's own writer and record reader, so the tool makes exactly the
// files the report reads.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/file.h"
#include "tools/control/control_values.h"
#include "variables/memory_file_reader.h"

namespace tools {

struct WriteRequest {
  std::string path;
  std::vector<Assignment> variables;  // distinct names, values as stored
  bool replace = false;
  bool long_names = false;
};

// Writes the variables (the file holds them in name order) beside the
// file's name, reads them back to make sure the file holds them, and puts
// it in place (output_file.h). ToolFailure when the file exists and may
// not be replaced, cannot be created, or does not read back; the old file
// (or none) then stays.
// What the new file could not keep of the old one's rights, as a line
// for the error stream ("" when it kept them all).
std::string write_control_file(const WriteRequest& request);

struct ControlFileContents {
  std::vector<variables::MemoryRecord> records;  // in file order
  // What is wrong with the file, when something is: it is empty, it is
  // not a control file, it is cut inside a record or after one (no end
  // byte), a record is damaged, or it could not be read. The records
  // before the fault are in `records`.
  std::optional<std::string> damage;
};

// Reads every record of the file. ToolFailure when it cannot be opened
// (a directory among others).
ControlFileContents read_control_file(const std::string& path, bool long_names);
// Reads every record from the file's current position.
ControlFileContents read_control_records(platform::File& file, bool long_names);

}  // namespace tools
