// "DBFFPT": the memo file beside a table (DBT, FPT or SMT by the table's
// memo type), and "DBFBLOB": a table that is only a memo file.
#pragma once

#include "tables/dbf_driver.h"

namespace tables {

class FptDriver : public DbfDriver {
 public:
  using DbfDriver::DbfDriver;

  std::string name() const override { return "DBFFPT"; }
  bool open_memo_file(WorkArea& area) override;
  // Memo fields give their text from the memo file; the rest goes down.
  bool get_value(WorkArea& area, std::size_t index, core::Value& value) override;

  // The memo file's extension for a memo type (FPT: the MFILEEXT setting
  // when it is set).
  std::string memo_extension(MemoType type) const;

 private:
  bool read_memo_header(WorkArea& area);
  bool lock_memo_header(WorkArea& area);
  bool memo_value(WorkArea& area, const FieldInfo& field, core::Value& value);
  bool read_memo_error(WorkArea& area);
};

class BlobDriver : public DbfDriver {
 public:
  using DbfDriver::DbfDriver;

  std::string name() const override { return "DBFBLOB"; }
  std::string table_extension() const override { return ""; }
  // Tables kept in a ".dbv" memo file alone are not read by this system.
  bool open(WorkArea& area, const OpenRequest& request) override;
};

}  // namespace tables
