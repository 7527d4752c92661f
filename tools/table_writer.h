// Writes tables in the dBASE layout: the companies table of an installation
// and, for tests and benchmarks, tables of any size.
//
// The bytes written (all numbers little-endian):
//   header, 32 bytes:
//     0      version 0x03 (a table without memo fields)
//     1..3   date of the last update: year - 1900, month, day
//     4..7   record count
//     8..9   header length: 32 + 32 per field + 1
//     10..11 record length: 1 (the deleted mark) + the fields' lengths
//     12..31 zero
//   one 32-byte descriptor per field: name (10 characters at most, padded
//     with zero bytes to 11), type letter at 11, zero at 12..15, length at
//     16 and decimals at 17 (a text field's length is 16-bit over both),
//     zero at 18..31
//   0x0D, the end of the field list
//   the records: a blank, or "*" for a deleted record, then the fields
//   0x1A, the end of the file
#pragma once

#include <cstdint>
#include <cstdio>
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

struct TableRecord {
  bool deleted = false;
  std::vector<std::string> values;  // one per field, as given (stored_field pads them)
};

struct TableDate {
  int year;
  int month;
  int day;
};

// Fills record `number` (from 1); the same record is handed in every time,
// so its strings keep their storage across records.
using RecordSource = std::function<void(std::uint32_t number, TableRecord& record)>;

// The fields of the companies table: CODIGO N 7, NOME C 40, CIDADE C 20.
const std::vector<FieldSpec>& company_fields();

// Writes the whole table to `out`: header, descriptors, `count` records,
// the end byte. Gives 0, or the errno value of the first failed write.
int write_table(std::FILE* out, const std::vector<FieldSpec>& fields, std::uint32_t count,
                TableDate last_update, const RecordSource& record);

// One field's stored bytes: texts cut to the field's length and padded
// with blanks on the right; numbers right-aligned, and asterisks when they
// do not fit, as the dBASE layout marks an overflowing number.
std::string stored_field(const FieldSpec& field, const std::string& value);

// The header and descriptors alone (what precedes the first record).
std::string table_header(const std::vector<FieldSpec>& fields, std::uint32_t count,
                         TableDate last_update);

}  // namespace tools
