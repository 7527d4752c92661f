// Writes table files and memo file headers for the tests: valid ones, and
// ones damaged on purpose.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tables_test {

struct FieldSpec {
  std::string name;
  char letter = 'C';
  std::uint8_t length = 10;      // byte 16
  std::uint8_t decimals = 0;     // byte 17
  std::uint8_t flags = 0;        // byte 18
};

struct TableSpec {
  std::uint8_t version = 0x03;
  std::uint8_t table_flags = 0;  // header byte 28
  std::vector<FieldSpec> fields;
  std::vector<std::string> records;  // whole records, mark byte first
  // What the header claims; by default the true values.
  std::optional<std::uint32_t> claimed_count;
  std::optional<std::uint16_t> header_length;
  bool end_mark = true;          // 0x0D after the descriptors
  bool eof_byte = true;          // 0x1A after the last record
};

// One record: the mark (" " or "*") and the field texts joined.
std::string record(const std::vector<std::string>& fields, bool deleted = false);

std::string table_bytes(const TableSpec& shape);

// The first bytes of an FPT (big-endian) or SMT (little-endian) memo file
// with this block size at offset 4, padded to `size` bytes.
std::string memo_header(std::uint32_t block_size, bool big_endian, std::size_t size = 512);

// A 32-byte descriptor.
std::string descriptor(const FieldSpec& field);

}  // namespace tables_test
