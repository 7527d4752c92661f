// What the error log reads from the rest of the runtime: the screen, the
// work areas, the program's name, and the facts about the machine.
//
// The screen and the work areas live on floors the log does not include;
// the runtime hands them in through an implementation of this interface.
// The machine facts answer from the operating system unless overridden.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/os_queries.h"

namespace errors {

class ErrorLogSources {
 public:
  virtual ~ErrorLogSources() = default;

  // The screen: its last column and row (0 when there is no screen) and its
  // characters, one byte string per row from the top, max_col() + 1 bytes
  // each.
  virtual int max_col() = 0;
  virtual int max_row() = 0;
  virtual std::vector<std::string> screen_rows() = 0;
  virtual bool blink_mode() = 0;

  // The work areas, each query answering for the current area.
  virtual int current_area_number() = 0;
  virtual void select_area(int number) = 0;
  virtual std::string area_alias() = 0;        // empty when the area is empty
  virtual std::int64_t record_number() = 0;
  virtual std::string filter_text() = 0;
  virtual std::string relation_text() = 0;
  virtual int index_order() = 0;
  virtual std::string index_key() = 0;

  // The program's name as it was started.
  virtual std::string application_name() = 0;

  virtual platform::LocalDateTime local_date_time() { return platform::local_date_time(); }
  virtual std::string operating_system_text() { return platform::operating_system_text(); }
  virtual std::string computer_name() { return platform::computer_name(); }
  virtual std::uint64_t available_memory() { return platform::available_memory(); }
  virtual std::string current_drive() { return platform::current_drive(); }
  virtual std::string current_directory() { return platform::current_directory(); }
  // Asked of the current directory itself, not of its absolute name, which
  // may be longer than the system takes.
  virtual platform::FreeSpace free_disk_space() { return platform::free_disk_space("."); }
};

}  // namespace errors
