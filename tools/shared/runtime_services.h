// The runtime's own services for the companion command, built for one
// file, or once for the installations of an inventory: the table runtime
// the report runs on (settings, call stack, error launcher, variable store,
// work areas and the table drivers), with hooks of its own.
//
// They open every file for reading only: the companion reads the
// installations it is given and never needs to write them, so it reads a
// read-only mount, a snapshot or a copy the user may only read. (The
// report opens the companies table for reading and writing.)
//
// No handler answers for them and nothing stops the process: every
// RuntimeError, and every failure that would end the process, is thrown as
// a RuntimeFailure. So nothing is shown, no error log or trace file is
// written, and the command goes on with its next file.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

#include "core/services.h"
#include "tables/table_runtime.h"
#include "variables/memory_file.h"

namespace tools {

class RuntimeFailure : public std::runtime_error {
 public:
  // The error's message as the runtime words it, with "(DOS Error n)"
  // after it when the system gave a code.
  explicit RuntimeFailure(const core::RuntimeError& error);
  // A failure that would have ended the process: its title and text.
  explicit RuntimeFailure(const std::string& stop_message);

  // The message without the system's code.
  const std::string& message() const { return message_; }
  const std::string& operation() const { return operation_; }
  // The file the error is about, as the runtime named it ("" for none).
  const std::string& file_name() const { return file_name_; }
  std::uint16_t os_code() const { return os_code_; }
  // The error's general code (core/error_codes.h); 0 for a stop.
  std::uint16_t general_code() const { return general_code_; }

 private:
  std::string message_;
  std::string operation_;
  std::string file_name_;
  std::uint16_t os_code_ = 0;
  std::uint16_t general_code_ = 0;
};

struct RuntimeServices : tables::TableRuntime {
  RuntimeServices();
  ~RuntimeServices();
};

}  // namespace tools
