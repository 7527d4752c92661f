/*
 * Builds a dBASE table in memory, one block at a time, and sends it to a C stream. write_table
 * writes the block from table_header, then refills a single record buffer from the caller's
 * RecordSource for each record, and ends with the end byte and a flush. The same field list sets
 * both the descriptors and the record layout, which is what keeps them in agreement.
 */
#include "tools/table_writer.h"

#include <algorithm>
#include <cerrno>

namespace tools {
namespace {

constexpr unsigned char kVersionStandard = 0x03;
constexpr std::size_t kHeaderSize = 32;
constexpr std::size_t kDescriptorSize = 32;
constexpr std::size_t kFieldNameLimit = 10;
constexpr int kYearBase = 1900;
constexpr std::size_t kCountOffset = 4;
constexpr std::size_t kHeaderLengthOffset = 8;
constexpr std::size_t kRecordLengthOffset = 10;
constexpr std::size_t kFieldTypeOffset = 11;
constexpr std::size_t kFieldLengthOffset = 16;
constexpr std::size_t kFieldDecimalsOffset = 17;
constexpr char kFieldListEnd = 0x0D;
constexpr char kEndOfFile = 0x1A;
constexpr char kDeletedMark = '*';
constexpr char kLiveMark = ' ';
constexpr char kOverflowMark = '*';

// Low byte first: 300 (0x012C) is stored as 2C 01. The buffer must already reach past `at + 1`, as
// nothing here grows it.
void put16(std::string& bytes, std::size_t at, unsigned value) {
  bytes[at] = static_cast<char>(value & 0xFF);
  bytes[at + 1] = static_cast<char>((value >> 8) & 0xFF);
}

void put32(std::string& bytes, std::size_t at, std::uint32_t value) {
  for (std::size_t i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

std::size_t record_length(const std::vector<FieldSpec>& fields) {
  // Starts at 1 for the deleted mark; the company fields give 1 + 7 + 40 + 20 = 68.
  std::size_t length = 1;
  for (const FieldSpec& f : fields) length += static_cast<std::size_t>(f.length);
  return length;
}

void put_descriptor(std::string& bytes, std::size_t at, const FieldSpec& field) {
  std::string name = field.name.substr(0, kFieldNameLimit);
  // Replaces exactly as many bytes as it inserts, so later offsets hold, and the zeros already in
  // the buffer pad a short name.
  bytes.replace(at, name.size(), name);
  bytes[at + kFieldTypeOffset] = field.type;
  if (field.type == 'C') {
    // A text length of 300 puts 0x2C at 16 and 0x01 at 17, where the other types keep their
    // decimals; a text field's own `decimals` is ignored.
    put16(bytes, at + kFieldLengthOffset, static_cast<unsigned>(field.length));
  } else {
    bytes[at + kFieldLengthOffset] = static_cast<char>(field.length);
    bytes[at + kFieldDecimalsOffset] = static_cast<char>(field.decimals);
  }
}

// The errno of a failed stream operation; EIO when the stream kept none.
int failure_reason() { return errno != 0 ? errno : EIO; }

bool write_bytes(std::FILE* out, const std::string& bytes) {
  // A successful call need not clear errno, so an older value could otherwise be reported as the
  // reason for this write's failure.
  errno = 0;
  return std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
}

// Fills the field's `length` bytes at `out` (see stored_field).
void store_field(char* out, const FieldSpec& field, const std::string& value) {
  auto length = static_cast<std::size_t>(field.length);
  // Tested before the subtraction below, which would wrap around for a value longer than the
  // field.
  if (field.type == 'N' && value.size() > length) {
    std::fill(out, out + length, kOverflowMark);
  } else if (field.type == 'N') {
    std::size_t blanks = length - value.size();
    std::fill(out, out + blanks, ' ');
    std::copy(value.begin(), value.end(), out + blanks);
  } else {
    std::size_t kept = std::min(value.size(), length);
    std::copy(value.begin(), value.begin() + static_cast<std::ptrdiff_t>(kept), out);
    std::fill(out + kept, out + length, ' ');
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

std::string stored_field(const FieldSpec& field, const std::string& value) {
  std::string bytes(static_cast<std::size_t>(field.length), ' ');
  store_field(bytes.data(), field, value);
  return bytes;
}

std::string table_header(const std::vector<FieldSpec>& fields, std::uint32_t count,
                         TableDate last_update) {
  // The last 1 is the end-of-list byte: three fields give 32 + 96 + 1 = 129.
  std::size_t header_length = kHeaderSize + kDescriptorSize * fields.size() + 1;
  std::string bytes(header_length, '\0');
  bytes[0] = static_cast<char>(kVersionStandard);
  bytes[1] = static_cast<char>(last_update.year - kYearBase);
  bytes[2] = static_cast<char>(last_update.month);
  bytes[3] = static_cast<char>(last_update.day);
  put32(bytes, kCountOffset, count);
  put16(bytes, kHeaderLengthOffset, static_cast<unsigned>(header_length));
  put16(bytes, kRecordLengthOffset, static_cast<unsigned>(record_length(fields)));
  std::size_t at = kHeaderSize;
  for (const FieldSpec& f : fields) {
    put_descriptor(bytes, at, f);
    at += kDescriptorSize;
  }
  bytes[at] = kFieldListEnd;
  return bytes;
}

int write_table(std::FILE* out, const std::vector<FieldSpec>& fields, std::uint32_t count,
                TableDate last_update, const RecordSource& record) {
  if (!write_bytes(out, table_header(fields, count, last_update))) return failure_reason();
  TableRecord r;
  std::string bytes(record_length(fields), ' ');
  const std::string none;
  for (std::uint32_t n = 1; n <= count; ++n) {
    // The record is reused, so a deleted mark would otherwise carry over to the next one. `values`
    // is not cleared: what the source leaves alone is written again.
    r.deleted = false;
    record(n, r);
    bytes[0] = r.deleted ? kDeletedMark : kLiveMark;
    std::size_t at = 1;
    for (std::size_t i = 0; i < fields.size(); ++i) {
      // A record with too few values gets blanks in the remaining fields, numbers included;
      // surplus values are ignored.
      store_field(bytes.data() + at, fields[i], i < r.values.size() ? r.values[i] : none);
      at += static_cast<std::size_t>(fields[i].length);
    }
    if (!write_bytes(out, bytes)) return failure_reason();
  }
  if (!write_bytes(out, std::string(1, kEndOfFile))) return failure_reason();
  errno = 0;
  // fwrite may only have filled the stream's buffer, so a full disk can first show here. The
  // stream stays open for the caller.
  return std::fflush(out) == 0 ? 0 : failure_reason();
}

}  // namespace tools
