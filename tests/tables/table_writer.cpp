#include "tables/table_writer.h"

namespace tables_test {
namespace {

void put_le(std::string& s, std::size_t at, std::uint64_t v, int width) {
  for (int i = 0; i < width; ++i) s[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

std::uint16_t record_length(const TableSpec& shape) {
  unsigned n = 1;
  for (const FieldSpec& f : shape.fields)
    n += f.letter == 'C' ? f.length + 256u * f.decimals : (f.letter == 'L' ? 1u : f.length);
  return static_cast<std::uint16_t>(n);
}

}  // namespace

std::string record(const std::vector<std::string>& fields, bool deleted) {
  std::string r = deleted ? "*" : " ";
  for (const std::string& f : fields) r += f;
  return r;
}

std::string descriptor(const FieldSpec& field) {
  std::string d(32, '\0');
  d.replace(0, std::min<std::size_t>(field.name.size(), 11), field.name.substr(0, 11));
  d[11] = field.letter;
  d[16] = static_cast<char>(field.length);
  d[17] = static_cast<char>(field.decimals);
  d[18] = static_cast<char>(field.flags);
  return d;
}

std::string table_bytes(const TableSpec& shape) {
  std::string descriptors;
  for (const FieldSpec& f : shape.fields) descriptors += descriptor(f);
  if (shape.end_mark) descriptors += '\x0D';
  std::string header(32, '\0');
  header[0] = static_cast<char>(shape.version);
  header[1] = 124;  // 2024-05-17
  header[2] = 5;
  header[3] = 17;
  put_le(header, 4, shape.claimed_count.value_or(static_cast<std::uint32_t>(shape.records.size())), 4);
  auto length = static_cast<std::uint16_t>(32 + descriptors.size());
  put_le(header, 8, shape.header_length.value_or(length), 2);
  put_le(header, 10, record_length(shape), 2);
  header[28] = static_cast<char>(shape.table_flags);
  std::string bytes = header + descriptors;
  for (const std::string& r : shape.records) bytes += r;
  if (shape.eof_byte) bytes += '\x1A';
  return bytes;
}

std::string memo_header(std::uint32_t block_size, bool big_endian, std::size_t size) {
  std::string h(size, '\0');
  for (int i = 0; i < 4; ++i) {
    int shift = big_endian ? 8 * (3 - i) : 8 * i;
    h[4 + i] = static_cast<char>((block_size >> shift) & 0xFF);
  }
  return h;
}

}  // namespace tables_test
