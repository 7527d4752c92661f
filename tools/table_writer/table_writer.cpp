/*
 * Assembles a dBASE table from a field list and a TableShape, which can override header values
 * such as the record count and the header length. write_table starts a buffer with table_header,
 * appends the records that the RecordSource fills, and hands the buffer to the file each time it
 * has grown enough. field_width sets the record length, the padding and the field offsets alike,
 * so these stay in step with each other.
 */
#include "tools/table_writer/table_writer.h"

#include <algorithm>

#include "platform/os_error.h"
#include "tables/table_layout.h"

namespace tools {
namespace {

constexpr char kOverflowMark = '*';

void put16(std::string& bytes, std::size_t at, unsigned value) {
  bytes[at] = static_cast<char>(value & 0xFF);
  bytes[at + 1] = static_cast<char>((value >> 8) & 0xFF);
}

void put32(std::string& bytes, std::size_t at, std::uint32_t value) {
  for (std::size_t i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

std::size_t record_length(const std::vector<FieldSpec>& fields) {
  std::size_t length = 1;
  for (const FieldSpec& f : fields) length += field_width(f);
  return length;
}

// Records are gathered into pieces of about this size before a write.
constexpr std::size_t kPieceSize = 1 << 16;

// Writes the bytes gathered and empties them: 0, or the OS error code. A
// write cut short without a reason is the device's failure.
std::uint16_t write_piece(platform::File& out, std::string& piece) {
  const platform::IoResult written = out.write(piece);
  const bool whole = written.bytes == piece.size();
  // Emptied on failure too, after the size was compared, so the caller gets back an empty buffer
  // in either case.
  piece.clear();
  // The system's own code comes before the short count; kDeviceError is given only when bytes are
  // missing and no code explains it.
  if (written.os_error != 0) return written.os_error;
  return whole ? 0 : platform::kDeviceError;
}

// Fills the field's bytes at `out` (see stored_field).
void store_field(char* out, const FieldSpec& field, const std::string& value) {
  std::size_t width = field_width(field);
  // With a width of 7, "12345678" becomes seven asterisks and "42" gets five blanks before it.
  // Testing the size first keeps `width - value.size()` from wrapping.
  if (field.type == 'N' && value.size() > width) {
    std::fill(out, out + width, kOverflowMark);
  } else if (field.type == 'N') {
    std::size_t blanks = width - value.size();
    std::fill(out, out + blanks, ' ');
    std::copy(value.begin(), value.end(), out + blanks);
  } else {
    // Types other than 'N' all come here, so a logical given as "TRUE" keeps only "T".
    std::size_t kept = std::min(value.size(), width);
    std::copy(value.begin(), value.begin() + static_cast<std::ptrdiff_t>(kept), out);
    std::fill(out + kept, out + width, ' ');
  }
}

}  // namespace

const std::vector<FieldSpec>& company_fields() {
  static const std::vector<FieldSpec> fields = {
      {"CODIGO", 'N', 7, 0},
      {"NOME", 'C', 40, 0},
      {"CIDADE", 'C', 20, 0},
  };
  return fields;
}

std::size_t field_width(const FieldSpec& field) {
  // Works from the same low bytes that descriptor stores. A text with length 44 and decimals 1 is
  // 44 + 256 = 300 wide, while length 300 with decimals 0 counts as 44.
  auto low = static_cast<std::size_t>(field.length & 0xFF);
  if (field.type == 'C') return low + 256 * static_cast<std::size_t>(field.decimals & 0xFF);
  // A logical takes one byte in the record whatever length its descriptor states.
  if (field.type == 'L') return 1;
  return low;
}

std::string stored_field(const FieldSpec& field, const std::string& value) {
  std::string bytes(field_width(field), ' ');
  store_field(bytes.data(), field, value);
  return bytes;
}

std::string descriptor(const FieldSpec& field) {
  std::string d(tables::kDescriptorSize, '\0');
  std::string name = field.name.substr(0, tables::kNameWidth);
  d.replace(0, name.size(), name);
  d[tables::kLetterOffset] = field.type;
  d[tables::kLengthOffset] = static_cast<char>(field.length & 0xFF);
  d[tables::kDecimalsOffset] = static_cast<char>(field.decimals & 0xFF);
  d[tables::kFlagsOffset] = static_cast<char>(field.flags);
  return d;
}

std::string table_header(const std::vector<FieldSpec>& fields, std::uint32_t count,
                         const TableShape& shape) {
  std::string bytes(tables::kHeaderSize, '\0');
  for (const FieldSpec& f : fields) bytes += descriptor(f);
  if (shape.end_mark) bytes += static_cast<char>(tables::kFieldListEnd);
  const TableDate& date = shape.last_update;
  bytes[tables::kVersionOffset] = static_cast<char>(shape.version);
  bytes[tables::kLastUpdateOffset] = static_cast<char>(date.year - tables::kLastUpdateYearBase);
  bytes[tables::kLastUpdateOffset + 1] = static_cast<char>(date.month);
  bytes[tables::kLastUpdateOffset + 2] = static_cast<char>(date.day);
  // A claimed count changes only this number in the header; write_table still writes `count`
  // records.
  put32(bytes, tables::kRecordCountOffset, shape.claimed_count.value_or(count));
  // Measured after the descriptors and the optional end mark were appended, so leaving out the
  // mark makes the default one byte shorter.
  put16(bytes, tables::kHeaderLengthOffset,
        shape.header_length.value_or(static_cast<std::uint16_t>(bytes.size())));
  put16(bytes, tables::kRecordLengthOffset, static_cast<unsigned>(record_length(fields)));
  bytes[tables::kTableFlagsOffset] = static_cast<char>(shape.table_flags);
  return bytes;
}

std::uint16_t write_table(platform::File& out, const std::vector<FieldSpec>& fields,
                          std::uint32_t count, const TableShape& shape, const RecordSource& record) {
  std::string piece = table_header(fields, count, shape);
  // A piece just below the threshold can still take a whole record and the end byte, so this much
  // room spares the loop from regrowing it.
  piece.reserve(kPieceSize + record_length(fields) + 1);
  TableRecord r;
  std::string bytes(record_length(fields), ' ');
  const std::string none;
  for (std::uint32_t n = 1; n <= count; ++n) {
    r.deleted = false;
    record(n, r);
    bytes[0] = static_cast<char>(r.deleted ? tables::kDeletedMark : tables::kLiveMark);
    std::size_t at = 1;
    for (std::size_t i = 0; i < fields.size(); ++i) {
      store_field(bytes.data() + at, fields[i], i < r.values.size() ? r.values[i] : none);
      at += field_width(fields[i]);
    }
    piece += bytes;
    if (piece.size() < kPieceSize) continue;
    if (const std::uint16_t code = write_piece(out, piece)) return code;
  }
  // With the end byte added the last piece is never empty; a table of zero records goes out here
  // as header and end byte in one write.
  piece += static_cast<char>(tables::kEndOfFile);
  return write_piece(out, piece);
}

}  // namespace tools
