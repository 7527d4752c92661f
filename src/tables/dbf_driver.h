// "DBF": the table file itself. Opening (header, descriptors, fields,
// alias), moving by record number, reading records and field values, and
// closing. Nothing in this system changes a table, so this driver never
// writes: closing an unchanged table leaves its files as they were.
#pragma once

#include <vector>

#include "core/file_name_options.h"
#include "tables/driver.h"

namespace tables {

class DbfDriver : public Driver {
 public:
  using Driver::Driver;

  std::string name() const override { return "DBF"; }
  std::string table_extension() const override { return ".dbf"; }

  bool go_to_record(WorkArea& area, std::uint32_t number) override;
  bool go_top(WorkArea& area) override;
  // Adds the step a walk takes on every record to the general skip.
  bool skip(WorkArea& area, std::int64_t count) final;
  bool skip_raw(WorkArea& area, std::int64_t count) override;
  bool deleted(WorkArea& area, bool& is_deleted) override;
  bool get_record(WorkArea& area) override;
  bool get_value(WorkArea& area, std::size_t index, core::Value& value) override;
  std::uint32_t record_count(WorkArea& area) override;
  bool close(WorkArea& area) override;
  bool open(WorkArea& area, const OpenRequest& request) override;
  // This layer knows no memo file: a table that needs one cannot be opened.
  bool open_memo_file(WorkArea& area) override;

 protected:
  // Raises an open error for the file and answers whether to try again.
  bool retry_open(std::uint16_t subsystem_code, const std::string& file_name,
                  std::uint16_t os_code);
  // Finds and opens one of the table's files in the area's modes; an open
  // error under `subsystem_code` asks whether to try again.
  std::optional<core::FoundFile> open_table_file(const WorkArea& area, const std::string& name,
                                                 std::uint16_t subsystem_code);
  // The table's file name without its extension.
  static std::string table_name_without_extension(const WorkArea& area);

 private:
  void take_modes(WorkArea& area, const OpenRequest& request) const;
  std::string completed_name(const std::string& file_name) const;
  bool open_data_file(WorkArea& area, const std::string& completed);
  bool read_header(WorkArea& area, std::vector<std::uint8_t>& head);
  bool read_descriptors(WorkArea& area, const std::vector<std::uint8_t>& head,
                        std::vector<std::uint8_t>& block);
  bool take_fields(WorkArea& area, const std::vector<std::uint8_t>& block);
  static bool needs_memo_file(const WorkArea& area);
  bool register_alias(WorkArea& area);
  // Closes whatever a failed open had opened; the open then fails.
  bool give_up(WorkArea& area);
  // Record count from the file size; the stored count stays when the size
  // cannot be had.
  void count_records(WorkArea& area) const;
  // The same from a size already known (the one the open found).
  void count_records_of_size(WorkArea& area, std::uint64_t size) const;
  void fill_blank_record(WorkArea& area) const;
  // go_to_record for a number outside the counted records.
  bool go_outside_counted_records(WorkArea& area, std::uint32_t number);
  bool corruption(const std::string& file_name, std::uint16_t os_code, unsigned flags);
};

}  // namespace tables
