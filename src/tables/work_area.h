// WorkArea: one open table in a numbered work area, and FieldInfo: one
// field of it.
//
// The area is plain state; its driver (driver.h) performs every operation
// on it. An area is created empty by the registry, filled by its driver's
// open and emptied again by its driver's close.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/file.h"
#include "tables/table_layout.h"
#include "variables/name_table.h"

namespace tables {

class Driver;

struct FieldInfo {
  variables::NameEntry* name_entry = nullptr;  // fields are found by entry
  FieldLayout layout;                          // kind, length, decimals, flags
  std::uint16_t offset = 0;                    // in the record; the first field at 1
};

struct WorkArea {
  WorkArea(std::uint16_t area_number, Driver& area_driver)
      : number(area_number), driver(area_driver) {}

  // Identity.
  std::uint16_t number;
  Driver& driver;
  std::string alias;
  variables::NameEntry* alias_entry = nullptr;  // tied to `number` while open
  bool is_open = false;

  // Files.
  platform::File data_file;
  std::string data_name;  // as found: the completed name with its directory
  platform::File memo_file;
  std::string memo_name;
  MemoType memo_type = MemoType::none;
  std::uint16_t memo_block_size = 0;

  // Modes.
  bool shared = false;
  bool read_only = false;
  bool only_where_writable = false;  // its files refused where a writer would be
  int lock_scheme = 1;
  // How long a lock is waited for; nothing: until it is granted.
  std::optional<std::chrono::milliseconds> lock_patience;
  std::string code_page;  // empty: the process code page

  // Header.
  TableHeader header;
  std::uint16_t record_length = 1;
  std::uint32_t record_count = 0;

  std::vector<FieldInfo> fields;

  // Cursor. The flags a move sets lie side by side, so that a move sets
  // them in few stores.
  std::uint32_t record_number = 0;
  bool at_beginning = false;
  bool at_end = false;
  bool found = false;
  bool positioned = false;
  bool buffer_valid = false;
  bool first_record_hint = false;
  bool last_record_hint = false;
  bool deleted = false;  // the record's deleted mark, known with the buffer
  // Set while the table is open by a driver whose skip one record forward
  // onto a counted record, with DELETED off, only moves the record number
  // (cursor_moves.h).
  bool forward_step_in_place = false;
  std::vector<std::uint8_t> record;  // the current record or the blank record
};

}  // namespace tables
