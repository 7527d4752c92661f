// Writes tables in the dBASE layout: the companies table of an installation
// and, for tests and benchmarks, tables of any size.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace tools {

struct FieldSpec {
  std::string name;  // at most 10 characters
  char type;         // 'C', 'N', 'D' or 'L'
  int length;
  int decimals = 0;
};

struct CompanyRecord {
  bool deleted = false;
  std::vector<std::string> values;  // one per field, as stored (padded here)
};

// The fields of the companies table.
const std::vector<FieldSpec>& company_fields();

// Writes the table: header, descriptors, `count` records from `record`,
// the end byte. Returns false with errno set when the file cannot be
// written.
bool write_table(const std::string& path, const std::vector<FieldSpec>& fields,
                 std::uint32_t count,
                 const std::function<CompanyRecord(std::uint32_t)>& record);

// One field's stored bytes: texts padded with blanks on the right, numbers
// right-aligned, both cut to the field's length.
std::string stored_field(const FieldSpec& field, const std::string& value);

}  // namespace tools
