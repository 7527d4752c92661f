// Reading memory-variable files, one record at a time.
//
// Constraints:
//  - A file is a sequence of records, then one end byte 0x1A. There is no
//    file header, no record count and no checksum; nothing in the file says
//    which header layout it uses: the caller chooses.
//  - Reading stops at the first header that cannot be read whole (the end
//    byte, the end of the file, or a cut header); the end byte itself is not
//    required.
//  - A record whose value bytes are cut short, whose type is unknown, or a
//    text of stored length 0, is damage that nothing can be asked about: the
//    reader gives back the unrecoverable failure and the caller stops.
//  - Every length comes from the file and is checked against the bytes that
//    actually arrived; nothing is read past them.
//  - All multi-byte numbers are little-endian.
//
// Record header (n = 10 in the short layout of 32 bytes, 63 in the long
// layout of 85 bytes):
//   0       name, n + 1 bytes, padded with zero bytes (the last is zero in
//           files this system writes; a reader takes the name up to the
//           first zero byte and never beyond the field)
//   n + 1   type byte: the kind's letter + 0x80
//   n + 2   4 reserved bytes, zero
//   n + 6   length byte
//   n + 7   decimals byte
//   n + 8   reserved bytes up to the header size, zero
// Value bytes directly after the header, by type:
//   C3 text       stored length = length + 256 × decimals bytes: the text,
//                 then a terminator byte (dropped whatever it holds)
//   CE number     8 bytes binary64; length = display width, plus decimals + 1
//                 when there are decimals; decimals = number of decimals
//   C4 date       8 bytes binary64 of the day number (0: the empty date)
//   D4 timestamp  8 bytes binary64 of day number + milliseconds / 86400000
//   CC logical    1 byte, not 0 for true
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/value.h"
#include "variables/subsystem_codes.h"

namespace variables {

constexpr std::uint8_t kEndOfFileByte = 0x1A;
constexpr std::uint8_t kTypeBit = 0x80;
constexpr char kTextType = 'C';
constexpr char kNumberType = 'N';
constexpr char kDateType = 'D';
constexpr char kTimestampType = 'T';
constexpr char kLogicalType = 'L';
constexpr std::size_t kBinary64Bytes = 8;
constexpr std::size_t kLogicalBytes = 1;
constexpr double kMillisPerDay = 86400000.0;

struct RecordLayout {
  std::size_t header_size;
  std::size_t name_limit;  // n: longest name; the name field is n + 1 bytes
  std::size_t name_field() const { return name_limit + 1; }
  std::size_t type_offset() const { return name_limit + 1; }
  std::size_t length_offset() const { return name_limit + 6; }
  std::size_t decimals_offset() const { return name_limit + 7; }
};

constexpr RecordLayout kShortLayout{32, 10};
constexpr RecordLayout kLongLayout{85, 63};

// Gives up to `count` bytes into `buffer` and the number given; fewer than
// asked only at the end of the file.
using ByteSource = std::function<std::size_t(char* buffer, std::size_t count)>;

struct MemoryRecord {
  std::string name;  // as stored, up to its first zero byte
  core::Value value;
};

// What stops the process when a record is damaged.
struct RestoreFailure {
  enum class Fault { cut_value, unknown_type, empty_text };
  Fault fault;
  int code;
  std::optional<std::string> text;  // a format with up to two %s places
  std::string first;
  std::string second;
};

class MemoryFileReader {
 public:
  enum class Step { record, end, failed };
  // Where `end` was met: at the end byte (whatever follows it within a
  // header's size), at the end of the file right after a whole record (or
  // at its start), or inside a header.
  enum class Ending { end_byte, end_of_file, cut_header };

  MemoryFileReader(ByteSource source, RecordLayout layout)
      : source_(std::move(source)), layout_(layout), header_(layout.header_size) {}

  // Reads the next record into `record`; at `failed`, failure() tells why.
  Step next(MemoryRecord& record);
  const RestoreFailure& failure() const { return failure_; }
  // After `end`: where it was met, and the name as far as a cut header
  // holds it.
  Ending ending() const { return ending_; }
  const std::string& cut_name() const { return cut_name_; }

 private:
  bool read_exactly(char* buffer, std::size_t count);
  std::optional<double> read_binary64();
  Step read_value(char type, std::uint8_t length, std::uint8_t decimals, MemoryRecord& record);
  Step read_text(std::size_t stored_length, MemoryRecord& record);
  Step end_within(std::size_t header_bytes);
  Step fail(RestoreFailure::Fault fault, int code, std::optional<std::string> text,
            std::string first, std::string second = {});

  ByteSource source_;
  RecordLayout layout_;
  std::vector<char> header_;
  RestoreFailure failure_{RestoreFailure::Fault::cut_value, 0, std::nullopt, {}, {}};
  Ending ending_ = Ending::end_of_file;
  std::string cut_name_;
};

// The number a number record restores to, from its stored value and its
// length and decimals bytes.
core::Value restored_number(double value, std::uint8_t length, std::uint8_t decimals);

}  // namespace variables
