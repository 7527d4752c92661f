/*
 * Checks the decoding of table headers, field descriptors and memo headers against byte strings
 * built in memory, so no file is opened. A test builds its bytes with header_with or the table
 * writer's helpers, passes them through bytes_of to the parser and compares the decoded result.
 * Two case tables pair raw input with the expected decoding, and the other tests pin the limits:
 * short input, lengths at the edge, and what ends a descriptor list. The tests share no state, so
 * they can run in any order.
 */
#include "tables/table_layout.h"

#include <gtest/gtest.h>

#include "tables/table_writer.h"

namespace tables {
namespace {

using tables_test::FieldSpec;

// The size is passed along with the pointer, so zero bytes inside the string count as data;
// headers are full of them.
Bytes bytes_of(const std::string& s) {
  return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

// Builds just the 32 fixed bytes, whatever header_length claims; the parser is expected to accept
// that. The default of 65 is 32 for the header, 32 for one descriptor and 1 for the end mark.
std::string header_with(std::uint8_t version, std::uint8_t flags = 0,
                        std::uint16_t header_length = 65) {
  std::string h(32, '\0');
  h[0] = static_cast<char>(version);
  // The length is stored low byte first: 65 gives 0x41 then 0x00.
  h[8] = static_cast<char>(header_length & 0xFF);
  h[9] = static_cast<char>(header_length >> 8);
  h[28] = static_cast<char>(flags);
  return h;
}

struct VersionCase {
  std::uint8_t version;
  std::uint8_t flags;
  TableType type;
  MemoType memo;
  bool encrypted;
};

// Flag bit 0 is the production index and bit 1 the memo, so 0x31 with flags 3 expects both, while
// 0x30 with flags 2 expects an fpt memo and no index.
TEST(TableHeader, EveryAcceptedVersionByteSaysTypeMemoAndCipher) {
  const VersionCase cases[] = {
      {0x02, 0, TableType::standard, MemoType::none, false},
      {0x03, 0, TableType::standard, MemoType::none, false},
      {0x04, 0, TableType::dbase4, MemoType::dbt, false},
      {0x7B, 0, TableType::dbase4, MemoType::dbt, false},
      {0x8B, 0, TableType::dbase4, MemoType::dbt, false},
      {0x83, 0, TableType::standard, MemoType::dbt, false},
      {0x06, 0, TableType::standard, MemoType::none, true},
      {0x86, 0, TableType::standard, MemoType::dbt, true},
      {0x30, 0, TableType::foxpro, MemoType::none, false},
      {0x30, 2, TableType::foxpro, MemoType::fpt, false},
      {0x31, 0, TableType::foxpro, MemoType::none, false},
      {0x31, 3, TableType::foxpro, MemoType::fpt, false},
      {0xE5, 0, TableType::standard, MemoType::smt, false},
      {0xE6, 0, TableType::standard, MemoType::smt, true},
      {0xF5, 0, TableType::standard, MemoType::fpt, false},
      {0xF6, 0, TableType::standard, MemoType::fpt, true},
      // The memo bit means nothing outside the FoxPro kinds.
      {0x03, 2, TableType::standard, MemoType::none, false},
  };
  for (const VersionCase& c : cases) {
    // The cast makes the trace print a number rather than a character: 0x30 shows as 48. Rows that
    // share a version byte also share a trace.
    SCOPED_TRACE(static_cast<int>(c.version));
    std::string h = header_with(c.version, c.flags);
    auto header = parse_header(bytes_of(h));
    // An empty result must stop here, since the lines below dereference it. That ends the whole
    // test, so later rows are not tried.
    ASSERT_TRUE(header.has_value());
    EXPECT_EQ(header->version, c.version);
    EXPECT_EQ(header->info.table_type, c.type);
    EXPECT_EQ(header->info.memo_type, c.memo);
    EXPECT_EQ(header->info.encrypted, c.encrypted);
    EXPECT_EQ(header->production_index, (c.flags & 1) != 0);
    EXPECT_EQ(header->header_length, 65);
  }
}

TEST(TableHeader, RefusedHeaders) {
  EXPECT_FALSE(parse_header(bytes_of(header_with(0x05))));
  EXPECT_FALSE(parse_header(bytes_of(header_with(0x00))));
  // One byte short of the fixed 32, so it is refused even though its version byte is accepted.
  EXPECT_FALSE(parse_header(bytes_of(header_with(0x03).substr(0, 31))));
  // A header length below the header itself would put records inside it.
  EXPECT_FALSE(parse_header(bytes_of(header_with(0x03, 0, 31))));
  EXPECT_FALSE(parse_header(bytes_of(header_with(0x03, 0, 0))));
  // The lowest length accepted: records start right after the fixed part and there is no room for
  // a field.
  EXPECT_TRUE(parse_header(bytes_of(header_with(0x03, 0, 32))));
}

// Slots are the whole 32-byte pieces after the first 32 bytes: 97 leaves 65, which holds 2, and
// 65535 leaves 65503, which holds 2046. A length of 96 still gives 2, with no room left for an end
// mark.
TEST(TableHeader, DescriptorSlotsRoundDown) {
  EXPECT_EQ(descriptor_slots(32), 0);
  EXPECT_EQ(descriptor_slots(65), 1);
  EXPECT_EQ(descriptor_slots(97), 2);
  EXPECT_EQ(descriptor_slots(96), 2);
  EXPECT_EQ(descriptor_slots(65535), 2046);
}

// The shape is what gets written into the descriptor and table is the kind it is read under; the
// remaining members are the expected decoding.
struct DescriptorCase {
  const char* name;
  FieldSpec shape;
  TableType table;
  FieldKind kind;
  std::uint16_t length;
  std::uint16_t decimals;
  bool needs_memo;
};

TEST(FieldDescriptor, FieldTypeTable) {
  const auto std_ = TableType::standard;
  const auto db4 = TableType::dbase4;
  const auto fox = TableType::foxpro;
  // A character field uses the decimals byte as the high byte of its length: 0x2C and 0x01 give 44
  // + 256 = 300, with decimals 0. Some types replace an odd length, as a date of 6 becomes 8. B
  // and V also depend on the table kind: V of 20 is var_length in FoxPro, while V of 6 in a
  // standard table is any_value and needs a memo.
  const DescriptorCase cases[] = {
      {"char 300", {"NOME", 'C', 0x2C, 0x01}, std_, FieldKind::character, 300, 0, false},
      {"numeric", {"VAL", 'N', 5, 2}, std_, FieldKind::numeric, 5, 2, false},
      {"float", {"VAL", 'F', 12, 3}, std_, FieldKind::floating, 12, 3, false},
      {"date 8", {"D", 'D', 8, 0}, std_, FieldKind::date, 8, 0, false},
      {"date 3", {"D", 'D', 3, 0}, std_, FieldKind::date, 3, 0, false},
      {"date 4", {"D", 'D', 4, 0}, std_, FieldKind::date, 4, 0, false},
      {"date odd length", {"D", 'D', 6, 2}, std_, FieldKind::date, 8, 0, false},
      {"logical", {"L", 'L', 9, 9}, std_, FieldKind::logical, 1, 0, false},
      {"memo", {"M", 'M', 10, 0}, std_, FieldKind::memo, 10, 0, true},
      {"integer 2", {"I", 'I', 2, 1}, std_, FieldKind::integer, 2, 1, false},
      {"integer odd", {"I", 'I', 7, 0}, std_, FieldKind::integer, 4, 0, false},
      {"integer '2'", {"I", '2', 9, 3}, std_, FieldKind::integer, 2, 0, false},
      {"integer '4'", {"I", '4', 9, 3}, std_, FieldKind::integer, 4, 0, false},
      {"currency", {"Y", 'Y', 5, 4}, std_, FieldKind::currency, 8, 4, false},
      {"double 8", {"X", '8', 8, 2}, std_, FieldKind::double_float, 8, 2, false},
      {"double O", {"X", 'O', 8, 0}, std_, FieldKind::double_float, 8, 0, false},
      {"B as binary memo", {"B", 'B', 10, 0}, db4, FieldKind::binary_memo, 10, 0, true},
      {"B as double", {"B", 'B', 8, 3}, std_, FieldKind::double_float, 8, 3, false},
      {"time", {"T", 'T', 4, 0}, std_, FieldKind::time, 4, 0, false},
      {"timestamp T", {"T", 'T', 8, 0}, std_, FieldKind::timestamp, 8, 0, false},
      {"timestamp @", {"T", '@', 8, 0}, std_, FieldKind::timestamp, 8, 0, false},
      {"mod timestamp", {"T", '=', 8, 0}, std_, FieldKind::mod_timestamp, 8, 0, false},
      {"row version", {"R", '^', 8, 0}, std_, FieldKind::row_version, 8, 0, false},
      {"auto increment", {"A", '+', 4, 0}, std_, FieldKind::auto_increment, 4, 0, false},
      {"var length Q", {"Q", 'Q', 20, 0}, std_, FieldKind::var_length, 20, 0, false},
      {"V in FoxPro", {"V", 'V', 20, 0}, fox, FieldKind::var_length, 20, 0, false},
      {"V any value short", {"V", 'V', 4, 0}, std_, FieldKind::any_value, 4, 0, false},
      {"V any value in memo", {"V", 'V', 6, 0}, std_, FieldKind::any_value, 6, 0, true},
      {"picture", {"P", 'P', 10, 0}, std_, FieldKind::picture, 10, 0, true},
      {"blob", {"W", 'W', 10, 0}, std_, FieldKind::blob, 10, 0, true},
      {"general", {"G", 'G', 4, 0}, std_, FieldKind::general, 4, 0, true},
      {"null flags", {"_NullFlags", '0', 1, 0}, fox, FieldKind::hidden, 1, 0, false},
      {"lock field", {"_DBASELOCK", '0', 8, 0}, std_, FieldKind::hidden, 8, 0, false},
  };
  for (const DescriptorCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::string d = tables_test::descriptor(c.shape);
    auto f = parse_descriptor(bytes_of(d), VersionInfo{c.table, MemoType::none, false});
    ASSERT_TRUE(f.has_value());
    EXPECT_EQ(f->kind, c.kind);
    EXPECT_EQ(f->length, c.length);
    EXPECT_EQ(f->decimals, c.decimals);
    EXPECT_EQ(f->needs_memo, c.needs_memo);
    // The name must come back in its written case, as "_NullFlags" shows; parsing does not
    // upper-case it.
    EXPECT_EQ(f->name, c.shape.name.substr(0, 10));
  }
}

TEST(FieldDescriptor, RefusedDescriptors) {
  // Most of these types are accepted above with another length: T takes 4 or 8 but not 6, and +
  // takes 4 but not 8. B of 10 passes only as a dBase 4 binary memo, type 0 is refused under the
  // name H, and a lower-case c is not taken for C.
  const FieldSpec refused[] = {
      {"T", 'T', 6}, {"X", '8', 4}, {"X", 'O', 10}, {"B", 'B', 10},
      {"T", '@', 4}, {"T", '=', 9}, {"R", '^', 4},  {"A", '+', 8},
      {"H", '0', 1}, {"Z", 'Z', 1}, {"c", 'c', 10}, {"S", ' ', 10},
  };
  for (const FieldSpec& shape : refused) {
    SCOPED_TRACE(std::string(1, shape.type) + std::to_string(shape.length));
    std::string d = tables_test::descriptor(shape);
    EXPECT_FALSE(parse_descriptor(bytes_of(d), VersionInfo{}));
  }
}

TEST(FieldDescriptor, NameStopsAtTenBytesAndFlagsFollowTheTableKind) {
  // The name has eleven letters, so the K is dropped. The same bytes are read twice: the flag byte
  // 0x02 counts only when the table is FoxPro.
  FieldSpec shape{"ABCDEFGHIJK", 'C', 5, 0, 0x02};
  std::string d = tables_test::descriptor(shape);
  auto plain = parse_descriptor(bytes_of(d), VersionInfo{});
  ASSERT_TRUE(plain);
  EXPECT_EQ(plain->name, "ABCDEFGHIJ");
  EXPECT_EQ(plain->flags, 0);
  auto fox = parse_descriptor(bytes_of(d), VersionInfo{TableType::foxpro, MemoType::none, false});
  EXPECT_EQ(fox->flags, field_flag::nullable);

  // W and Q are marked binary by their type alone, though the shape sets no flags and the table is
  // not FoxPro.
  std::string blob = tables_test::descriptor({"W", 'W', 4});
  EXPECT_EQ(parse_descriptor(bytes_of(blob), VersionInfo{})->flags, field_flag::binary);
  std::string q = tables_test::descriptor({"Q", 'Q', 4});
  EXPECT_EQ(parse_descriptor(bytes_of(q), VersionInfo{})->flags, field_flag::binary);
}

// The stored length of 4 is overridden for the memo field only; the character field keeps its 4.
TEST(FieldDescriptor, SmtTablesKeepMemoReferencesInTenBytes) {
  VersionInfo smt{TableType::standard, MemoType::smt, false};
  std::string memo = tables_test::descriptor({"M", 'M', 4});
  EXPECT_EQ(parse_descriptor(bytes_of(memo), smt)->length, 10);
  std::string chars = tables_test::descriptor({"C", 'C', 4});
  EXPECT_EQ(parse_descriptor(bytes_of(chars), smt)->length, 4);
}

TEST(FieldDescriptor, ListEndsAtTheEndMark) {
  // Two descriptors, then a third 32-byte slot that starts with the end mark. The filler completes
  // four slots, so a count that missed the mark would go past 2.
  std::string block = tables_test::descriptor({"A"}) + tables_test::descriptor({"B"}) +
                      "\x0D" + std::string(63, 'x');
  EXPECT_EQ(listed_descriptors(bytes_of(block)), 2u);
  // With no end mark left, the end of the bytes closes the list; one byte less and the second
  // descriptor is incomplete and not counted.
  EXPECT_EQ(listed_descriptors(bytes_of(block.substr(0, 64))), 2u);
  EXPECT_EQ(listed_descriptors(bytes_of(block.substr(0, 63))), 1u);
}

TEST(FieldDescriptor, NormalisedNames) {
  EXPECT_EQ(normalised_field_name("nome"), "NOME");
  EXPECT_EQ(normalised_field_name(" \t\r\nno_us1  "), "NO_US1");
  EXPECT_EQ(normalised_field_name("   "), "");
  // Only ASCII letters are raised, so the byte 0xE7 stays as it is. The letter after the escape
  // must not be a hex digit, or it would become part of the escape.
  EXPECT_EQ(normalised_field_name("a\xe7o"), "A\xe7O");
}

TEST(MemoHeader, BlockSizes) {
  using tables_test::memo_header;
  // An fpt size is read high byte first and an smt size low byte first. Only the low 16 bits of an
  // fpt size count, so 0x10040 gives 0x40 and 0x10000 gives 0. A result of 0 means no usable size,
  // as for a header of 511 bytes.
  auto size = [](MemoType t, const std::string& h) { return memo_block_size(t, bytes_of(h)); };
  EXPECT_EQ(size(MemoType::fpt, memo_header(64, true)), 64);
  EXPECT_EQ(size(MemoType::smt, memo_header(32, false)), 32);
  EXPECT_EQ(size(MemoType::fpt, memo_header(64, false)), 0);  // 0x40000000, low bits 0
  EXPECT_EQ(size(MemoType::fpt, memo_header(0x10040, true)), 0x40);
  EXPECT_EQ(size(MemoType::fpt, memo_header(0x10000, true)), 0);
  EXPECT_EQ(size(MemoType::fpt, memo_header(0x20000, true)), 0);
  EXPECT_EQ(size(MemoType::fpt, memo_header(64, true, 511)), 0);
  EXPECT_EQ(size(MemoType::fpt, memo_header(0, true, 1024)), 0);

  // The first size is zero, so the second one at offset 540 is used, given the signature at 512.
  // It is stored low byte first: 0x00, 0x01 is 256.
  std::string variant = memo_header(0, true, 1024);
  variant.replace(512, 10, std::string("FlexFile3\x03", 10));
  variant[540] = 0x00;
  variant[541] = 0x01;
  EXPECT_EQ(size(MemoType::fpt, variant), 256);
  // A header that ends with the second size still has it; a byte short,
  // it has none.
  EXPECT_EQ(size(MemoType::fpt, variant.substr(0, 542)), 256);
  EXPECT_EQ(size(MemoType::fpt, variant.substr(0, 541)), 0);
  // A first size that is not zero wins over the second, giving 32 instead of 256. The second is
  // then not needed, so the cut to 541 bytes that gave 0 above now gives 32. The explicit length
  // of 4 keeps the leading zero bytes in the string.
  variant.replace(4, 4, std::string("\0\0\0\x20", 4));
  EXPECT_EQ(size(MemoType::fpt, variant), 32);
  EXPECT_EQ(size(MemoType::fpt, variant.substr(0, 541)), 32);
}

}  // namespace
}  // namespace tables
