// Table files for the tests, valid ones and ones damaged on purpose, made
// by the companion command's table writer; and memo file headers.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/table_writer/table_writer.h"

namespace tables_test {

using tools::FieldSpec;

// The header's claims (tools::TableShape), the fields and whole records.
struct TableSpec : tools::TableShape {
  std::vector<FieldSpec> fields;
  std::vector<std::string> records;  // whole records, mark byte first
  bool eof_byte = true;              // 0x1A after the last record
};

// One record: the mark (" " or "*") and the field texts joined.
std::string record(const std::vector<std::string>& fields, bool deleted = false);

std::string table_bytes(const TableSpec& shape);

// The first bytes of an FPT (big-endian) or SMT (little-endian) memo file
// with this block size at offset 4, padded to `size` bytes.
std::string memo_header(std::uint32_t block_size, bool big_endian, std::size_t size = 512);

using tools::descriptor;

}  // namespace tables_test
