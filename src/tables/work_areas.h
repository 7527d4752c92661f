// WorkAreas: the numbered work areas, the current area, the drivers and the
// network-error flag; every table operation of the program goes through it
// and works on the current area.
#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "core/value.h"
#include "tables/cursor_moves.h"
#include "tables/driver_registry.h"
#include "tables/work_area.h"
#include "variables/variable_store.h"

namespace tables {

// A table to open, as a C++ caller asks for it.
struct TableToOpen {
  explicit TableToOpen(std::optional<std::string> name = std::nullopt)
      : file_name(std::move(name)) {}

  // Nothing: the argument error of a missing file name.
  std::optional<std::string> file_name;
  bool new_area = false;            // the lowest free area, not the current one
  std::string driver;               // "" for the default driver
  std::optional<std::string> alias; // nothing or "": the file's base name
  std::optional<bool> shared;       // nothing: shared unless EXCLUSIVE is on
  bool read_only = false;
  std::string code_page;
  std::int64_t connection = 0;
};

class WorkAreas final : public variables::FieldSource {
 public:
  static constexpr std::uint16_t kFirstArea = 1;
  static constexpr std::uint16_t kLastArea = 65534;

  WorkAreas(core::Services& core, variables::NameTable& names);
  WorkAreas(const WorkAreas&) = delete;
  WorkAreas& operator=(const WorkAreas&) = delete;

  DriverRegistry& drivers() { return drivers_; }
  std::string default_driver() { return drivers_.default_driver(); }

  // Lets the variable store read a field of the current area before a
  // variable of the same name.
  void install_field_lookup(variables::VariableStore& store);

  // Opens a table; true when it opened, its area then current and the
  // cursor on the first record.
  bool open_table(const TableToOpen& table);
  // From now on every table opens for reading only, whatever its opener
  // asks: for a program that reads installations it must never change, so
  // that a table it may only read is read all the same. Starting afresh
  // keeps it.
  void open_tables_for_reading_only() { reading_only_ = true; }
  // As above, and a table its opener would open for writing, with its
  // memo file, is refused wherever that open would be (the user's rights,
  // the file's attributes, the mount): for a program that must meet what
  // the opener would, without writing.
  void open_tables_where_writable() {
    reading_only_ = true;
    where_writable_ = true;
  }
  // From now on a lock that opening a table waits for is waited for at
  // most `patience`, after which the open fails with a lock failure: for a
  // program that must go on with its next installation. Without it, the
  // wait lasts until the lock is granted.
  void wait_for_locks_at_most(std::chrono::milliseconds patience) { lock_patience_ = patience; }
  // The program's own call, with the library call's arguments: a nil (or
  // otherwise unusable) driver, alias, shared or code page takes the
  // default; read_only counts only when it is the logical true.
  bool open_table(const core::Value& new_area, const core::Value& driver,
                  const core::Value& file_name, const core::Value& alias,
                  const core::Value& shared, const core::Value& read_only,
                  const core::Value& code_page, const core::Value& connection);

  // 0, negative or above 65535 selects no area.
  void select_area(std::int64_t number);
  std::uint16_t current_area_number() const { return current_; }
  // The open table of the current area, or nothing.
  WorkArea* current_area() const {
    return current_entry_ != nullptr && current_entry_->is_open ? current_entry_ : nullptr;
  }

  bool network_error() const { return network_error_; }
  void set_network_error(bool on) { network_error_ = on; }

  // Navigation of the current area.
  bool go_top();
  // Count 1 when absent or not a number.
  bool skip_records(const core::Value& count) {
    return skip_records(count.is_number() ? count.as_truncated() : 1);
  }
  // The forward step of a walk is taken here, without a call into the
  // driver stack, when the area's open table steps that way.
  bool skip_records(std::int64_t count = 1) {
    WorkArea* area = current_entry_;
    if (count == 1 && area != nullptr && steps_forward_in_place(*area, services_.core.settings)) {
      step_forward_in_place(*area);
      return true;
    }
    return skip_by_driver(count);
  }
  bool go_to_record(std::uint32_t number);
  bool at_end() const {
    WorkArea* area = current_area();
    return area == nullptr || area->at_end;
  }
  bool is_deleted();
  std::uint32_t record_count();
  std::uint32_t record_number() const;
  // Field `number` counted from 1.
  bool field_value(std::size_t number, core::Value& value);
  // The field of the current area tied to this name entry into `value`;
  // false when there is no such field or it cannot be read.
  bool read_field(const variables::NameEntry& entry, core::Value& value) override;

  bool close_area();
  // At program end: every area closed, the registry emptied, area 1 current.
  void close_all_tables();
  // Back to the areas as built, between two runs of a program's steps in
  // one process: every area closed, none current, no network error, the
  // default driver chosen afresh. The drivers stay registered.
  void start_afresh();

  // What the error log shows of the current area.
  std::string area_alias() const;
  std::string filter_text() const { return {}; }
  std::string relation_text() const { return {}; }
  int index_order() const { return 0; }
  std::string index_key() const { return {}; }

 private:
  // The lowest free area number; 0 when every number is taken.
  std::uint16_t lowest_free_area() const;
  // skip_records through the current area's driver.
  bool skip_by_driver(std::int64_t count);
  // The error of an operation with no table in the current area; false.
  bool no_table(const char* operation);
  // Closes the area's table (if any) and forgets the area.
  void free_area(std::uint16_t number);
  // Makes `current_` the current area, open or not; run after every change
  // of the current number or of the set of areas.
  void set_current(std::uint16_t number);

  TableServices services_;
  DriverRegistry drivers_;
  std::map<std::uint16_t, std::unique_ptr<WorkArea>> areas_;
  std::uint16_t current_ = 0;
  // The area of `current_` (nullptr when it has none), found once per
  // change: every navigation step works on it.
  WorkArea* current_entry_ = nullptr;
  bool network_error_ = false;
  bool reading_only_ = false;
  bool where_writable_ = false;
  std::optional<std::chrono::milliseconds> lock_patience_;
};

}  // namespace tables
