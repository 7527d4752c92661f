// RuntimeError: the record that describes one failure inside a service.
//
// Services never return failure codes: they fill a record, launch it to the
// error handler (see ErrorLauncher) and act on the handler's answer.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/value.h"

namespace core {

// The permissions of a record: what the handler may answer.
enum ErrorFlag : unsigned {
  flag_can_retry = 1,
  flag_can_substitute = 2,
  flag_can_default = 4,
};

enum class ErrorAnswer : std::uint16_t {
  answer_default = 0,
  answer_retry = 1,
  answer_break = 65535,
};

// One active routine as the record saw it when it was made.
struct StackEntry {
  std::string module;
  std::string name;
  int line = 0;
};

class RuntimeError {
 public:
  Value cargo;
  ValueList args;
  std::string description;
  std::string filename;
  std::uint16_t gencode = 0;
  std::string operation;
  std::uint16_t oscode = 0;
  std::uint16_t severity = 0;
  std::uint16_t subcode = 0;
  std::string subsystem;
  std::uint16_t tries = 0;
  std::string procname;
  int procline = 0;
  int runningthreads = 0;
  std::uint32_t osthreadid = 0;
  int vmthreadid = 0;
  std::string modulename;
  std::vector<StackEntry> aastack;  // innermost first

  // The flags word and the three logical fields are one piece of state.
  unsigned flags() const { return flags_; }
  void set_flags(unsigned flags) { flags_ = flags & 7u; }
  bool can_retry() const { return flags_ & flag_can_retry; }
  bool can_substitute() const { return flags_ & flag_can_substitute; }
  bool can_default() const { return flags_ & flag_can_default; }
  void set_can_retry(bool on) { set_flag(flag_can_retry, on); }
  void set_can_substitute(bool on) { set_flag(flag_can_substitute, on); }

  // Field assignment of a new general code: the description follows it.
  void assign_gencode(std::uint16_t code);

 private:
  void set_flag(unsigned flag, bool on) {
    flags_ = on ? (flags_ | flag) : (flags_ & ~flag);
  }
  unsigned flags_ = 0;
};

}  // namespace core
