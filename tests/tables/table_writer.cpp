/*
 * Builds table and memo file bytes in memory; field and record lengths go in unchecked, so records
 * can contradict their header.
 */
#include "tables/table_writer.h"

namespace tables_test {

std::string record(const std::vector<std::string>& fields, bool deleted) {
  std::string r = deleted ? "*" : " ";
  for (const std::string& f : fields) r += f;
  return r;
}

std::string table_bytes(const TableSpec& shape) {
  auto count = static_cast<std::uint32_t>(shape.records.size());
  std::string bytes = tools::table_header(shape.fields, count, shape);
  for (const std::string& r : shape.records) bytes += r;
  if (shape.eof_byte) bytes += '\x1A';
  return bytes;
}

// `size` must be at least 8: bytes 4 to 7 are written without a check.
std::string memo_header(std::uint32_t block_size, bool big_endian, std::size_t size) {
  std::string h(size, '\0');
  for (int i = 0; i < 4; ++i) {
    // Block size 512 (0x200) becomes 00 00 02 00 big-endian, 00 02 00 00 little-endian.
    int shift = big_endian ? 8 * (3 - i) : 8 * i;
    h[4 + i] = static_cast<char>((block_size >> shift) & 0xFF);
  }
  return h;
}

}  // namespace tables_test
