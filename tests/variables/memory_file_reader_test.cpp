/*
 * Checks that MemoryFileReader turns a stream of bytes into records and reports correctly why it
 * stopped. The tests compose files with the record helpers and pass them to read_all, which feeds
 * the reader from a string and gathers the records, the final step and the details of the ending.
 * The expectations separate a normal end, at the end byte or at a header that is not whole, from a
 * failure inside a value or at an unknown type. Names are expected exactly as stored, since
 * normalising them is not the reader's work.
 */
#include "variables/memory_file_reader.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "core/error_codes.h"
#include "memory_file_bytes.h"

namespace variables {
namespace {

using core::Value;
using core::ValueKind;

struct ReadResult {
  std::vector<MemoryRecord> records;
  MemoryFileReader::Step last = MemoryFileReader::Step::end;
  // The starting value is only a filler that read_all overwrites; the tests look at it only when
  // `last` is failed.
  RestoreFailure failure{RestoreFailure::Fault::cut_value, 0, std::nullopt, {}, {}};
  MemoryFileReader::Ending ending = MemoryFileReader::Ending::end_of_file;
  std::string cut_name;
  std::size_t furthest = 0;  // bytes the reader asked for, counted from the start
};

// Runs the reader over bytes held in memory, noting how far it asked to read.
ReadResult read_all(const std::string& bytes, RecordLayout layout = kShortLayout) {
  ReadResult result;
  std::size_t position = 0;
  MemoryFileReader reader(
      [&](char* buffer, std::size_t count) {
        // Taken from the count asked for, before it is cut to what is left, so a request far past
        // the end of the bytes still shows.
        result.furthest = std::max(result.furthest, position + count);
        // Giving fewer bytes than asked is how the reader learns that the input has run out; at
        // the end this is 0.
        std::size_t given = std::min(count, bytes.size() - position);
        std::memcpy(buffer, bytes.data() + position, given);
        position += given;
        return given;
      },
      layout);
  MemoryRecord record;
  // One record object is filled again on each call, so it has to be copied into the list before
  // the next one.
  while ((result.last = reader.next(record)) == MemoryFileReader::Step::record) {
    result.records.push_back(record);
  }
  result.failure = reader.failure();
  result.ending = reader.ending();
  result.cut_name = reader.cut_name();
  return result;
}

TEST(MemoryFileReader, EndsAtTheFirstHeaderThatIsNotWholeAndTellsWhere) {
  using Ending = MemoryFileReader::Ending;
  // The text record takes 32 + 3 bytes and the number record 32 + 8, so `two` is 75 bytes long.
  const std::string two = text_record("NUMEMP", "12") + number_record("XCOD", 7, 10, 0);
  struct Case {
    const char* what;
    std::string bytes;
    std::size_t records;
    Ending ending;
    std::string cut_name;
  };
  // Cutting to 31 bytes leaves a header one byte short, yet its name is complete and is reported
  // as NO_HD. A cut inside the name gives the part that was there. With no bytes at all after the
  // last record there is no cut header and no name.
  const Case cases[] = {
      {"empty file", "", 0, Ending::end_of_file, ""},
      {"only the end byte", kEnd, 0, Ending::end_byte, ""},
      {"two records and the end byte", two + kEnd, 2, Ending::end_byte, ""},
      {"bytes after the end byte", two + kEnd + "junk", 2, Ending::end_byte, ""},
      {"two records without the end byte", two, 2, Ending::end_of_file, ""},
      {"a cut header after them", two + text_record("NO_HD", "x").substr(0, 31), 2,
       Ending::cut_header, "NO_HD"},
      {"a header cut inside its name", two + "NO_", 2, Ending::cut_header, "NO_"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ReadResult r = read_all(c.bytes);
    EXPECT_EQ(r.last, MemoryFileReader::Step::end);
    ASSERT_EQ(r.records.size(), c.records);
    EXPECT_EQ(r.ending, c.ending);
    EXPECT_EQ(r.cut_name, c.cut_name);
  }
  // Without the end byte the records still have to arrive whole, so the contents are checked on
  // this form.
  ReadResult r = read_all(two);
  EXPECT_EQ(r.records[0].name, "NUMEMP");
  EXPECT_EQ(r.records[0].value, Value::text("12"));
}

TEST(MemoryFileReader, TextsDropTheirLastStoredByte) {
  struct Case {
    std::uint8_t length;
    std::uint8_t decimals;
    std::string stored;
    std::string expected;
  };
  // The number of stored bytes is length + 256 * decimals, so 1 and 1 mean 257 bytes and a text of
  // 256. The last byte goes whatever it holds: \"12X\" gives \"12\" just as \"12\" with a zero
  // byte does.
  const Case cases[] = {
      {1, 0, std::string(1, '\0'), ""},
      {3, 0, std::string("12\0", 3), "12"},
      {3, 0, "12X", "12"},
      {1, 1, std::string(256, '\xA0') + std::string(1, '\0'), std::string(256, '\xA0')},
  };
  for (const Case& c : cases) {
    ReadResult r = read_all(record("T", 0xC3, c.length, c.decimals, c.stored) + kEnd);
    ASSERT_EQ(r.records.size(), 1u);
    EXPECT_EQ(r.records[0].value, Value::text(c.expected));
  }
}

TEST(MemoryFileReader, NumbersTakeTheirKindWidthAndDecimals) {
  struct Case {
    double value;
    std::uint8_t length;
    std::uint8_t decimals;
    ValueKind kind;
    int width;
    int decimals_out;
  };
  // With decimals, the width is what is left after them and the point: 10 - 2 - 1 = 7, while 2 - 3
  // - 1 is below 1 and gives 10. Without decimals the length itself is the width from 1 to 99;
  // otherwise it is 10, or 20 when the value needs more than ten places, the minus sign included.
  // So -999999999 gets 10 and -1000000000 gets 20.
  const Case cases[] = {
      {12.5, 10, 2, ValueKind::decimal, 7, 2},
      {12.5, 4, 1, ValueKind::decimal, 2, 1},
      {5.0, 0, 0, ValueKind::integer, 10, 0},
      {3000000000.0, 12, 0, ValueKind::long_int, 12, 0},
      {2.5, 5, 0, ValueKind::decimal, 5, 0},
      {-2147483648.0, 11, 0, ValueKind::integer, 11, 0},
      {12345678901.0, 0, 0, ValueKind::long_int, 20, 0},
      {-1000000000.0, 200, 0, ValueKind::integer, 20, 0},
      {1e300, 0, 0, ValueKind::decimal, 20, 0},  // whole, but beyond 64 bits
      {5.0, 2, 3, ValueKind::decimal, 10, 3},    // width below 1
      // The ends of the widths kept, and of the values that need no more
      // than ten places when the width is not.
      {7.0, 99, 0, ValueKind::integer, 99, 0},
      {7.0, 100, 0, ValueKind::integer, 10, 0},
      {9999999999.0, 0, 0, ValueKind::long_int, 10, 0},
      {-999999999.0, 0, 0, ValueKind::integer, 10, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    ReadResult r = read_all(number_record("N", c.value, c.length, c.decimals));
    ASSERT_EQ(r.records.size(), 1u);
    const Value& v = r.records[0].value;
    // Whole values are integer while they fit 32 bits and long_int up to 64; a fraction makes a
    // decimal even when the header says 0 decimals, as for 2.5.
    EXPECT_EQ(v.kind(), c.kind);
    EXPECT_EQ(v.width(), c.width);
    EXPECT_EQ(v.decimals(), c.decimals_out);
    // Exact equality is right here, since the eight bytes carry the double itself and nothing is
    // rounded on the way.
    EXPECT_EQ(v.as_double(), c.value);
  }
}

TEST(MemoryFileReader, DatesTimestampsAndLogicals) {
  // Near 2451545 neighbouring doubles lie about 0.04 milliseconds apart, so a stored time is
  // rarely exact. The reader has to round to the nearest millisecond, because cutting the fraction
  // off could give one too few.
  const std::string bytes =
      record("D1", 0xC4, 1, 0, binary64(2451545.0)) +
      record("D2", 0xC4, 1, 0, binary64(2451545.9)) + record("D3", 0xC4, 1, 0, binary64(0.0)) +
      record("D4", 0xC4, 1, 0, binary64(1e30)) + record("T1", 0xD4, 1, 0, binary64(2451545.5)) +
      record("T2", 0xD4, 1, 0, binary64(2451545.0 + 14706789.0 / 86400000.0)) +
      record("T3", 0xD4, 1, 0, binary64(2451545.0 + 86399999.6 / 86400000.0)) +
      record("T4", 0xD4, 1, 0, binary64(2451545.0 + 86399999.4 / 86400000.0)) +
      record("L1", 0xCC, 1, 0, "\x02") + record("L2", 0xCC, 1, 0, std::string(1, '\0'));
  ReadResult r = read_all(bytes + kEnd);
  ASSERT_EQ(r.records.size(), 10u);
  EXPECT_EQ(r.records[0].value, Value::date(2451545));
  // A date drops its time of day instead of rounding it: 2451545.9 stays on day 2451545.
  EXPECT_EQ(r.records[1].value, Value::date(2451545));
  EXPECT_EQ(r.records[2].value, Value::date(0));
  EXPECT_EQ(r.records[3].value, Value::date(0));  // no such day: the empty date
  EXPECT_EQ(r.records[4].value.kind(), ValueKind::timestamp);
  EXPECT_EQ(r.records[4].value.day_number(), 2451545);
  // Half a day is 0.5 * 86400000 milliseconds.
  EXPECT_EQ(r.records[4].value.millis(), 43200000);
  // 04:05:06.789 stored as a fraction of the day reads back to the millisecond.
  EXPECT_EQ(r.records[5].value.millis(), 14706789);
  // A fraction that rounds to a whole day is the next day at midnight; just
  // below it, the last millisecond of the day.
  EXPECT_EQ(r.records[6].value.day_number(), 2451546);
  EXPECT_EQ(r.records[6].value.millis(), 0);
  EXPECT_EQ(r.records[7].value.day_number(), 2451545);
  EXPECT_EQ(r.records[7].value.millis(), 86399999);
  // The stored byte is 2, so true is not limited to the value 1.
  EXPECT_EQ(r.records[8].value, Value::logical(true));
  EXPECT_EQ(r.records[9].value, Value::logical(false));
}

TEST(MemoryFileReader, NamesEndAtTheirZeroByteAndNeverPassTheField) {
  // Lower case and trailing spaces must survive reading. The third name has 11 characters, which
  // fill the short layout's name field completely.
  ReadResult r = read_all(text_record("numemp", "a") + text_record("NUMEMP    ", "b") +
                          text_record("ABCDEFGHIJK", "c"));
  ASSERT_EQ(r.records.size(), 3u);
  EXPECT_EQ(r.records[0].name, "numemp");
  EXPECT_EQ(r.records[1].name, "NUMEMP    ");
  // A name field with no zero byte: the name stops at the field's end.
  EXPECT_EQ(r.records[2].name, "ABCDEFGHIJK");
  // The helper copies only the 64 characters that the long layout's field holds, so the other six
  // never reach the file, and the type and length after the field stay intact.
  ReadResult l = read_all(text_record(std::string(70, 'L'), "d", kLongLayout), kLongLayout);
  ASSERT_EQ(l.records.size(), 1u);
  EXPECT_EQ(l.records[0].name, std::string(64, 'L'));
  EXPECT_EQ(l.records[0].value, Value::text("d"));
}

TEST(MemoryFileReader, DamagedRecordsGiveTheirFailure) {
  struct Case {
    const char* what;
    std::string bytes;
    RestoreFailure::Fault fault;
    int code;
    std::optional<std::string> text;
    std::string first;
    std::string second;
  };
  const std::string cut_format = "Restore failed for: '%s'\n";
  constexpr auto kCut = RestoreFailure::Fault::cut_value;
  constexpr auto kUnknown = RestoreFailure::Fault::unknown_type;
  // The type is shown as its byte less 128, in 16 unsigned bits: 0xC1 gives 193 - 128 = 65, while
  // 0x41 gives 65 - 128 = -63, shown as 65473, and 0x00 gives -128, shown as 65408.
  const std::string type_format = "Restore failed, unsupported type: %s for: '%s'\n";
  // The cuts leave whole headers with 1 of 3 text bytes, 7 of 8 number bytes and none of the
  // logical's one byte. The huge length announces 65535 bytes and has 5. A stored length of 0 has
  // no room even for the closing byte and fails with its own code, without text or names.
  const Case cases[] = {
      {"cut text", text_record("NUMEMP", "12").substr(0, 33), kCut, kRestoreFailedCode, cut_format,
       "NUMEMP", ""},
      {"huge stored length", record("BIG", 0xC3, 0xFF, 0xFF, "short"), kCut, kRestoreFailedCode,
       cut_format, "BIG", ""},
      {"cut number", number_record("N", 1, 10, 0).substr(0, 39), kCut, kRestoreFailedCode, cut_format,
       "N", ""},
      {"cut logical", record("L", 0xCC, 1, 0, ""), kCut, kRestoreFailedCode, cut_format, "L", ""},
      {"letter without its high bit", record("X", 0x41, 1, 0, "\1"), kUnknown, kRestoreFailedCode,
       type_format, "65473", "X"},
      {"unknown letter", record("X", 0xC1, 1, 0, "\1"), kUnknown, kRestoreFailedCode, type_format, "65", "X"},
      {"zero byte type", record("Z", 0x00, 1, 0, ""), kUnknown, kRestoreFailedCode, type_format, "65408",
       "Z"},
      {"stored length 0", record("E", 0xC3, 0, 0, "abc"),
       RestoreFailure::Fault::empty_text, core::kZeroSizeAllocation, std::nullopt,
       "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The good record in front shows that what was read before the damage is still delivered, and
    // that the failure names the damaged record and not the first.
    ReadResult r = read_all(text_record("FIRST", "ok") + c.bytes);
    EXPECT_EQ(r.records.size(), 1u);
    ASSERT_EQ(r.last, MemoryFileReader::Step::failed);
    EXPECT_EQ(r.failure.fault, c.fault);
    EXPECT_EQ(r.failure.code, c.code);
    EXPECT_EQ(r.failure.text, c.text);
    EXPECT_EQ(r.failure.first, c.first);
    EXPECT_EQ(r.failure.second, c.second);
  }
}

// Every cut of a valid file ends normally inside a header and fails inside
// a value, and the reader never asks for more than one value at a time.
TEST(MemoryFileReader, EveryCutOfAFileHasItsOutcome) {
  const std::string first = text_record("NUMEMP", "12");
  const std::string second = number_record("XCOD", 3, 10, 0);
  // The file is 35 + 40 + 1 = 76 bytes, so the cuts that must fail are 32 to 34 and 67 to 74.
  const std::string file = first + second + kEnd;
  for (std::size_t cut = 0; cut <= file.size(); ++cut) {
    SCOPED_TRACE(cut);
    ReadResult r = read_all(file.substr(0, cut));
    // A whole header whose value is cut short, even to nothing, is damage.
    bool in_first_value = cut >= 32 && cut < first.size();
    bool in_second_value = cut >= first.size() + 32 && cut < first.size() + second.size();
    if (in_first_value || in_second_value) {
      EXPECT_EQ(r.last, MemoryFileReader::Step::failed);
      EXPECT_EQ(r.failure.first, in_first_value ? "NUMEMP" : "XCOD");
    } else {
      EXPECT_EQ(r.last, MemoryFileReader::Step::end);
      // At a cut of 35 the first record is complete and the second has no byte yet, which is a
      // normal end with one record.
      EXPECT_EQ(r.records.size(), cut >= first.size() + second.size() ? 2u
                                  : cut >= first.size()               ? 1u
                                                                      : 0u);
    }
    // In the whole file the last header starts at byte 75, on the end byte; asking for 32 bytes
    // there reaches 107, which is 76 + 31.
    EXPECT_LE(r.furthest, file.size() + 31);
  }
}

}  // namespace
}  // namespace variables
