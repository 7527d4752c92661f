// Writes tables in the dBASE layout (table_layout.h names the offsets and
// marks): the companies table of an installation, tables of any size for
// tests and benchmarks, and, for the tests of the reader, tables whose
// header says what it is told to, true or not.
//
// The bytes written (all numbers little-endian):
//   header, 32 bytes:
//     0      version (0x03, a table without memo fields, unless told)
//     1..3   date of the last update: year - 1900, month, day
//     4..7   record count
//     8..9   header length: 32 + 32 per field + 1
//     10..11 record length: 1 (the deleted mark) + the fields' lengths
//     28     table flags
//     other  zero
//   one 32-byte descriptor per field: name (cut to 11 bytes, padded with
//     zero bytes), type letter at 11, length at 16, decimals at 17 (a text
//     field's length is 16-bit over both), flags at 18, zero elsewhere
//   0x0D, the end of the field list
//   the records: a blank, or "*" for a deleted record, then the fields
//   0x1A, the end of the file
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/file.h"

namespace tools {

// One field as its descriptor holds it.
struct FieldSpec {
  std::string name;  // a valid name has at most 10 characters
  char type = 'C';   // 'C', 'N', 'D', 'L', or any letter for the reader's tests
  int length = 10;   // byte 16
  int decimals = 0;  // byte 17; a text field's length / 256
  std::uint8_t flags = 0;  // byte 18
};

struct TableDate {
  int year;
  int month;
  int day;
};

// What the header says beside the fields. By default the truth; the
// reader's tests set what a damaged file claims.
struct TableShape {
  std::uint8_t version = 0x03;
  TableDate last_update{2024, 5, 17};
  std::uint8_t table_flags = 0;                // header byte 28
  std::optional<std::uint32_t> claimed_count;  // the record count
  std::optional<std::uint16_t> header_length;
  bool end_mark = true;  // 0x0D after the descriptors
};

struct TableRecord {
  bool deleted = false;
  std::vector<std::string> values;  // one per field, as given (stored_field pads them)
};

// Fills record `number` (from 1); the same record is handed in every time,
// so its strings keep their storage across records.
using RecordSource = std::function<void(std::uint32_t number, TableRecord& record)>;

// The fields of the companies table: CODIGO N 7, NOME C 40, CIDADE C 20.
const std::vector<FieldSpec>& company_fields();

// The bytes a field takes in a record, as the reader counts them: a text
// field's 16-bit length, one byte for a logical, else its length.
std::size_t field_width(const FieldSpec& field);

// Writes the whole table to `out` at its current position: header,
// descriptors, `count` records, the end byte. Gives 0, or the OS error
// code (os_error.h) of the first write that failed.
std::uint16_t write_table(platform::File& out, const std::vector<FieldSpec>& fields,
                          std::uint32_t count, const TableShape& shape, const RecordSource& record);

// One field's stored bytes: texts cut to the field's width and padded
// with blanks on the right; numbers right-aligned, and asterisks when they
// do not fit, as the dBASE layout marks an overflowing number.
std::string stored_field(const FieldSpec& field, const std::string& value);

// A 32-byte descriptor.
std::string descriptor(const FieldSpec& field);

// The header and descriptors alone (what precedes the first record).
std::string table_header(const std::vector<FieldSpec>& fields, std::uint32_t count,
                         const TableShape& shape);

}  // namespace tools
