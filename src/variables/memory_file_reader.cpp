/*
 * Turns a stream of bytes into named values, one record for each call of next. A call fills the
 * reused header buffer, takes the name, type, length and decimals from it and hands them to
 * read_value, which reads the value bytes and converts them. The source only moves forward, so a
 * record's value must be consumed whole before the next header is read. A short header ends the
 * reading; a short value, an unknown type or a text of stored length 0 fills failure_ instead.
 * After a failure the position need not be the start of a record, so reading cannot go on.
 */
#include "variables/memory_file_reader.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <vector>

#include "core/error_codes.h"

namespace variables {
namespace {

constexpr const char* kCutValueText = "Restore failed for: '%s'\n";
// The first place takes the type as a decimal number, the second the variable's name.
constexpr const char* kUnknownTypeText = "Restore failed, unsupported type: %s for: '%s'\n";

constexpr int kLargestWidth = 99;
constexpr int kWideWidth = 20;
constexpr int kNarrowWidth = 10;
// Both bounds still fill 10 columns: 9999999999 has ten digits, -999999999 has nine and the sign.
constexpr double kWideAbove = 9999999999.0;
constexpr double kWideBelow = -999999999.0;

// char may be signed: without the cast a byte such as 0xC3 would count as -61 and spoil the
// arithmetic on types and lengths.
std::uint8_t byte_at(const std::vector<char>& bytes, std::size_t offset) {
  return static_cast<std::uint8_t>(bytes[offset]);
}

// The name field up to its first zero byte, never beyond the field.
std::string stored_name(const std::vector<char>& header, std::size_t field_width) {
  std::size_t length = 0;
  while (length < field_width && header[length] != '\0') ++length;
  return std::string(header.data(), length);
}

// Joins the bytes from the last to the first, so the result does not depend on the machine's byte
// order: 00 00 00 00 00 00 F0 3F gives 0x3FF0000000000000, which is 1.0.
double little_endian_binary64(const char* bytes) {
  std::uint64_t bits = 0;
  for (std::size_t i = kBinary64Bytes; i-- > 0;) {
    bits = (bits << 8) | static_cast<std::uint8_t>(bytes[i]);
  }
  return std::bit_cast<double>(bits);
}

// Not a number fails both comparisons and so does not fit.
bool fits_int32(double d) {
  return d >= static_cast<double>(std::numeric_limits<std::int32_t>::min()) &&
         d <= static_cast<double>(std::numeric_limits<std::int32_t>::max());
}

// Whole numbers of the 64-bit range; the bound 2^63 itself does not fit.
bool fits_int64(double d) { return d >= -9223372036854775808.0 && d < 9223372036854775808.0; }

// A day number outside the range of dates (or not a number) gives the empty
// date rather than an undefined conversion.
std::int32_t day_number_of(double whole_days) {
  return fits_int32(whole_days) ? static_cast<std::int32_t>(whole_days) : 0;
}

// The fraction is cut, not rounded: 2460000.75 gives day 2460000.
core::Value restored_date(double stored) {
  return core::Value::date(day_number_of(std::trunc(stored)));
}

core::Value restored_timestamp(double stored) {
  double days = std::trunc(stored);
  if (!fits_int32(days)) return core::Value::timestamp(0, 0);
  // The fraction of the day is rounded to the nearest millisecond: the
  // binary64 sum cannot hold most fractions exactly, and cutting would lose
  // a millisecond on about half of the values written.
  double millis = std::round((stored - days) * kMillisPerDay);
  // Rounding can reach a full day: for 10.999999999 the fraction gives 86399999.9, rounded to
  // 86400000, which becomes day 11 at 0 milliseconds.
  if (millis >= kMillisPerDay) {
    millis -= kMillisPerDay;
    days += 1;
    if (!fits_int32(days)) return core::Value::timestamp(0, 0);
  }
  return core::Value::timestamp(static_cast<std::int32_t>(days), static_cast<std::int32_t>(millis));
}

// Length 13 with 2 decimals gives 13 - 3 = 10. The sum is done in int, so length 3 with 5 decimals
// gives -3 instead of wrapping, and restored_number can reject it.
int display_width(std::uint8_t length, std::uint8_t decimals) {
  return decimals != 0 ? length - (decimals + 1) : length;
}

}  // namespace

// An unusable width is replaced by one chosen from the value. With length and decimals 0,
// 12345678901 gets width 20 and, being too large for 32 bits, becomes a long integer.
core::Value restored_number(double value, std::uint8_t length, std::uint8_t decimals) {
  int width = display_width(length, decimals);
  if (width < 1 || width > kLargestWidth) {
    width = (value > kWideAbove || value < kWideBelow) ? kWideWidth : kNarrowWidth;
  }
  bool whole = std::isfinite(value) && std::trunc(value) == value;
  // A record with decimals stays a decimal even when its value is whole, so that 5 stored with 2
  // decimals keeps them.
  if (decimals == 0 && whole && fits_int32(value)) {
    return core::Value::integer(static_cast<std::int32_t>(value), width);
  }
  if (decimals == 0 && whole && fits_int64(value)) {
    return core::Value::long_int(static_cast<std::int64_t>(value), width);
  }
  return core::Value::decimal(value, width, decimals);
}

// One call is enough, because the source gives fewer bytes than asked only at the end of the file.
bool MemoryFileReader::read_exactly(char* buffer, std::size_t count) {
  return source_(buffer, count) == count;
}

std::optional<double> MemoryFileReader::read_binary64() {
  char bytes[kBinary64Bytes];
  if (!read_exactly(bytes, kBinary64Bytes)) return std::nullopt;
  return little_endian_binary64(bytes);
}

MemoryFileReader::Step MemoryFileReader::fail(RestoreFailure::Fault fault, int code,
                                              std::optional<std::string> text, std::string first,
                                              std::string second) {
  failure_ = RestoreFailure{fault, code, std::move(text), std::move(first), std::move(second)};
  return Step::failed;
}

// Called only for a header that came up short; sorts out which of the three endings it was.
MemoryFileReader::Step MemoryFileReader::end_within(std::size_t header_bytes) {
  cut_name_.clear();
  // Tested before the buffer is looked at: when nothing was read, header_ still holds the bytes of
  // the record before.
  if (header_bytes == 0) {
    ending_ = Ending::end_of_file;
  } else if (byte_at(header_, 0) == kEndOfFileByte) {
    ending_ = Ending::end_byte;
  } else {
    ending_ = Ending::cut_header;
    // Bytes past header_bytes are left from the previous record, so the name is limited to what
    // arrived as well as to its field.
    cut_name_ = stored_name(header_, std::min(header_bytes, layout_.name_field()));
  }
  return Step::end;
}

// The name is set before the value is read. At failed, the record can therefore hold the new name
// beside the value it had before the call.
MemoryFileReader::Step MemoryFileReader::next(MemoryRecord& record) {
  std::size_t header_bytes = source_(header_.data(), header_.size());
  if (header_bytes != header_.size()) return end_within(header_bytes);
  record.name = stored_name(header_, layout_.name_field());
  // A type byte below 0x80 wraps to a number above 65407: no known type.
  auto type = static_cast<std::uint16_t>(byte_at(header_, layout_.type_offset()) - kTypeBit);
  std::uint8_t length = byte_at(header_, layout_.length_offset());
  std::uint8_t decimals = byte_at(header_, layout_.decimals_offset());
  // Only wrapped types get here: byte 0x43 gives 67 - 128 = -61, which is reported as 65475. An
  // unknown letter with the high bit set is left to read_value.
  if (type > 0xFF) {
    return fail(RestoreFailure::Fault::unknown_type, kRestoreFailedCode, kUnknownTypeText,
                std::to_string(type), record.name);
  }
  return read_value(static_cast<char>(type), length, decimals, record);
}

MemoryFileReader::Step MemoryFileReader::read_value(char type, std::uint8_t length,
                                                    std::uint8_t decimals, MemoryRecord& record) {
  // The decimals byte is the high byte of the length: 44 and 1 give 300 bytes, a text of 299 and
  // its terminator.
  if (type == kTextType) return read_text(length + 256u * decimals, record);
  if (type == kLogicalType) {
    char byte = 0;
    if (!read_exactly(&byte, kLogicalBytes))
      return fail(RestoreFailure::Fault::cut_value, kRestoreFailedCode, kCutValueText,
                  record.name);
    record.value = core::Value::logical(byte != 0);
    return Step::record;
  }
  // Checked before the eight bytes are read, so that an unknown type is reported as such even when
  // the file ends here.
  if (type != kNumberType && type != kDateType && type != kTimestampType) {
    return fail(RestoreFailure::Fault::unknown_type, kRestoreFailedCode, kUnknownTypeText,
                std::to_string(static_cast<std::uint8_t>(type)), record.name);
  }
  std::optional<double> stored = read_binary64();
  if (!stored) {
    return fail(RestoreFailure::Fault::cut_value, kRestoreFailedCode, kCutValueText, record.name);
  }
  if (type == kNumberType) record.value = restored_number(*stored, length, decimals);
  if (type == kDateType) record.value = restored_date(*stored);
  if (type == kTimestampType) record.value = restored_timestamp(*stored);
  return Step::record;
}

MemoryFileReader::Step MemoryFileReader::read_text(std::size_t stored_length,
                                                   MemoryRecord& record) {
  // A zero-size text has no terminator to drop: the allocator refuses it.
  if (stored_length == 0) {
    return fail(RestoreFailure::Fault::empty_text, core::kZeroSizeAllocation, std::nullopt, {});
  }
  // The two length bytes allow at most 65535, which bounds this allocation even when the file
  // holds far fewer bytes. A stored length of 1 is the empty text.
  std::string bytes(stored_length, '\0');
  if (!read_exactly(bytes.data(), stored_length)) {
    return fail(RestoreFailure::Fault::cut_value, kRestoreFailedCode, kCutValueText,
                record.name);
  }
  bytes.pop_back();  // the terminator
  record.value = core::Value::text(std::move(bytes));
  return Step::record;
}

}  // namespace variables
