// Table drivers: a class stack on the work-area base.
//
//   Driver      the work-area base: skipping with the DELETED setting,
//               raising table errors under the driver's name
//   DbfDriver   "DBF": the table file (header, fields, records)
//   FptDriver   "DBFFPT": adds the memo file
//   BlobDriver  "DBFBLOB": a table that is only a memo file
//   NtxDriver   "DBFNTX": adds index files (the structural index check)
//
// Each layer overrides what it adds and hands the rest down to the layer it
// builds on, so the most derived driver's version of an operation runs
// first. Drivers hold no table state: every operation works on the
// WorkArea it is given.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

#include "core/services.h"
#include "tables/work_area.h"
#include "variables/name_table.h"

namespace tables {

// What the drivers need of the rest of the runtime.
struct TableServices {
  core::Services& core;
  variables::NameTable& names;
};

// Longest driver name; longer names are cut.
constexpr std::size_t kDriverNameLimit = 32;

// What the registry hands the driver's open.
struct OpenRequest {
  std::string file_name;
  std::optional<std::string> alias;
  bool shared = false;
  bool read_only = false;
  // Read only, but refused wherever the open for writing it stands for
  // would be (WorkAreas::open_tables_where_writable).
  bool only_where_writable = false;
  std::string code_page;
  std::int64_t connection = 0;
  // How long a lock is waited for; nothing: until it is granted.
  std::optional<std::chrono::milliseconds> lock_patience;
};

class Driver {
 public:
  explicit Driver(TableServices& services) : services_(services) {}
  virtual ~Driver() = default;
  Driver(const Driver&) = delete;
  Driver& operator=(const Driver&) = delete;

  virtual std::string name() const = 0;
  // The extension a table name without one is given (".dbf"), or "".
  virtual std::string table_extension() const = 0;

  // The operations, each true on success.
  virtual bool go_to_record(WorkArea& area, std::uint32_t number) = 0;
  virtual bool go_top(WorkArea& area) = 0;
  virtual bool skip(WorkArea& area, std::int64_t count);
  virtual bool skip_filter(WorkArea& area, int direction);
  virtual bool skip_raw(WorkArea& area, std::int64_t count) = 0;
  virtual bool deleted(WorkArea& area, bool& is_deleted) = 0;
  // Reads the current record into the buffer when its contents are needed.
  virtual bool get_record(WorkArea& area) = 0;
  virtual bool get_value(WorkArea& area, std::size_t index, core::Value& value) = 0;
  virtual std::uint32_t record_count(WorkArea& area) = 0;
  virtual bool close(WorkArea& area) = 0;
  virtual bool open(WorkArea& area, const OpenRequest& request) = 0;
  virtual bool open_memo_file(WorkArea& area) = 0;
  // Raises a table error: severity error, the driver's name as subsystem.
  virtual core::ErrorAnswer error(core::RuntimeError& error);
  // Run once when the driver is registered.
  virtual void init() {}

 protected:
  // Makes and raises a table error with the message-table description.
  core::ErrorAnswer table_error(std::uint16_t general_code, std::uint16_t subsystem_code,
                                const std::string& file_name, std::uint16_t os_code,
                                unsigned flags, const std::string& operation = {});

  TableServices& services_;

 private:
  // The paths of skip that look at every record or move backwards; kept
  // apart from the forward jump a walk takes on every step.
  bool skip_one_at_a_time(WorkArea& area, std::int64_t count);
  bool finish_backward_jump(WorkArea& area);
};

}  // namespace tables
