// Table file layout (dBASE layout) and the memo file header.
//
// Constraints
//   - Numbers are little-endian unless said otherwise.
//   - Only what opening needs is read: the 32-byte header, the descriptor
//     block in one piece and, for FPT and SMT memo files, at most 1024
//     bytes of the memo header. Nothing here is ever written.
//   - The record count and the record length stored in the header are not
//     trusted: the record length is 1 plus the sum of the field lengths, the
//     count comes from the file size.
//   - Every length read from a file is checked against the bytes that
//     actually arrived; a header length below 32 and fields that would not
//     fit a 16-bit record length are refused.
//
// Table header, offset 0, 32 bytes
//    0  1  version byte: table type, memo type, encryption (kVersions)
//    1  3  date of last update (year - 1900, month, day)     not read
//    4  4  record count                                      not used
//    8  2  header length: offset of the first record
//   10  2  record length                                     not used
//   12 16  reserved
//   28  1  table flags: bit 0 production index, bit 1 memo file (FoxPro kinds)
//   29  1  code-page mark                                    not read
//   30  2  reserved
//
// Field descriptors, from offset 32, 32 bytes each, at most
// (header length - 32) / 32 of them; the list ends early at a descriptor
// whose first byte is 0x0D
//    0 11  name, zero-padded; byte 10 is always taken as zero
//   11  1  type letter (parse_descriptor)
//   12  4  reserved
//   16  1  length (character fields: low byte of a 16-bit length)
//   17  1  decimals (character fields: high byte of the length)
//   18  1  field flags (1 hidden, 2 nullable, 4 binary, 8 auto-increment);
//          read only in FoxPro-kind tables
//   19 13  reserved
//
// Records, from offset header length, record length bytes each: one mark
// byte ("*" deleted, anything else live), then the fields in descriptor
// order. The file usually ends with one 0x1A after the last record.
//
// Memo file header (FPT and SMT; DBT files always use 512-byte blocks)
//    4  4  block size: big-endian in FPT, little-endian in SMT; a value above
//          65536 whose low 16 bits are not 0 is cut to those 16 bits
//  512 10  variant signature; with kSecondSizeSignature there, the 16-bit
//          little-endian number at 540 is the block size when offset 4
//          gives 0
#include "tables/table_layout.h"

#include <algorithm>
#include <cstring>

#include "platform/ascii_case.h"

namespace tables {
namespace {

constexpr std::uint8_t kProductionIndexBit = 0x01;
constexpr std::uint8_t kFoxMemoBit = 0x02;

constexpr std::size_t kNameUsed = 10;
constexpr std::size_t kLongestFieldName = 63;

constexpr std::size_t kBlockSizeOffset = 4;
constexpr std::size_t kSignatureOffset = 512;
constexpr std::size_t kSecondSizeOffset = 540;
constexpr std::uint8_t kSecondSizeSignature[] = {'F', 'l', 'e', 'x', 'F', 'i',
                                                 'l', 'e', '3', 0x03};
// The memo driver keeps SMT memo references in 10 bytes whatever the
// descriptor says.
constexpr std::uint16_t kSmtMemoLength = 10;

struct VersionEntry {
  std::uint8_t version;
  VersionInfo info;
};

constexpr VersionEntry kVersions[] = {
    {0x02, {TableType::standard, MemoType::none, false}},
    {0x03, {TableType::standard, MemoType::none, false}},
    {0x04, {TableType::dbase4, MemoType::dbt, false}},
    {0x7B, {TableType::dbase4, MemoType::dbt, false}},
    {0x8B, {TableType::dbase4, MemoType::dbt, false}},
    {0x83, {TableType::standard, MemoType::dbt, false}},
    {0x06, {TableType::standard, MemoType::none, true}},
    {0x86, {TableType::standard, MemoType::dbt, true}},
    {0x30, {TableType::foxpro, MemoType::none, false}},
    {0x31, {TableType::foxpro, MemoType::none, false}},
    {0xE5, {TableType::standard, MemoType::smt, false}},
    {0xE6, {TableType::standard, MemoType::smt, true}},
    {0xF5, {TableType::standard, MemoType::fpt, false}},
    {0xF6, {TableType::standard, MemoType::fpt, true}},
};

std::uint16_t le16(Bytes b, std::size_t at) {
  return static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8));
}

std::uint32_t le32(Bytes b, std::size_t at) {
  return static_cast<std::uint32_t>(b[at]) | (static_cast<std::uint32_t>(b[at + 1]) << 8) |
         (static_cast<std::uint32_t>(b[at + 2]) << 16) |
         (static_cast<std::uint32_t>(b[at + 3]) << 24);
}

std::uint32_t be32(Bytes b, std::size_t at) {
  return (static_cast<std::uint32_t>(b[at]) << 24) |
         (static_cast<std::uint32_t>(b[at + 1]) << 16) |
         (static_cast<std::uint32_t>(b[at + 2]) << 8) | static_cast<std::uint32_t>(b[at + 3]);
}

std::string stored_name(Bytes d) {
  std::size_t end = 0;
  while (end < kNameUsed && d[end] != 0) ++end;
  return std::string(reinterpret_cast<const char*>(d.data()), end);
}

bool same_text_ignoring_case(const std::string& a, const char* b) {
  return platform::equal_ignoring_ascii_case(a, b);
}

bool is_binary_integer_length(std::uint8_t n) { return (n >= 1 && n <= 4) || n == 8; }

// Kind, length and decimals by the type letter; false when refused.
bool take_kind(FieldLayout& f, std::uint8_t len, std::uint8_t dec, const VersionInfo& table) {
  auto set = [&](FieldKind kind, unsigned length, unsigned decimals) {
    f.kind = kind;
    f.length = static_cast<std::uint16_t>(length);
    f.decimals = static_cast<std::uint16_t>(decimals);
    return true;
  };
  switch (f.letter) {
    case 'C': return set(FieldKind::character, len + 256u * dec, 0);
    case 'N': return set(FieldKind::numeric, len, dec);
    case 'F': return set(FieldKind::floating, len, dec);
    case 'D': return set(FieldKind::date, (len == 3 || len == 4) ? len : 8u, 0);
    case 'L': return set(FieldKind::logical, 1, 0);
    case 'M': return set(FieldKind::memo, len, 0);
    case 'I': return set(FieldKind::integer, is_binary_integer_length(len) ? len : 4u, dec);
    case '2': return set(FieldKind::integer, 2, 0);
    case '4': return set(FieldKind::integer, 4, 0);
    case 'Y': return set(FieldKind::currency, is_binary_integer_length(len) ? len : 8u, dec);
    case '8':
    case 'O': return len == 8 && set(FieldKind::double_float, len, dec);
    case 'B':
      if (table.table_type == TableType::dbase4 && len == 10)
        return set(FieldKind::binary_memo, len, 0);
      return len == 8 && set(FieldKind::double_float, len, dec);
    case 'T':
      if (len == 4) return set(FieldKind::time, len, 0);
      return len == 8 && set(FieldKind::timestamp, len, 0);
    case '@': return len == 8 && set(FieldKind::timestamp, len, 0);
    case '=': return len == 8 && set(FieldKind::mod_timestamp, len, 0);
    case '^': return len == 8 && set(FieldKind::row_version, len, 0);
    case '+': return len == 4 && set(FieldKind::auto_increment, len, 0);
    case 'Q': return set(FieldKind::var_length, len, 0);
    case 'V':
      return set(table.table_type == TableType::foxpro ? FieldKind::var_length
                                                         : FieldKind::any_value,
                 len, 0);
    case 'P': return set(FieldKind::picture, len, 0);
    case 'W': return set(FieldKind::blob, len, 0);
    case 'G': return set(FieldKind::general, len, 0);
    case '0':
      if (!same_text_ignoring_case(f.name, "_NullFlags") &&
          !same_text_ignoring_case(f.name, "_DBASELOCK"))
        return false;
      return set(FieldKind::hidden, len, 0);
    default: return false;
  }
}

bool carries_binary_flag(const FieldLayout& f) {
  return f.kind == FieldKind::picture || f.kind == FieldKind::blob ||
         f.kind == FieldKind::general || f.kind == FieldKind::binary_memo || f.letter == 'Q';
}

}  // namespace

std::optional<VersionInfo> version_info(std::uint8_t version, std::uint8_t table_flags) {
  for (const VersionEntry& e : kVersions) {
    if (e.version != version) continue;
    VersionInfo info = e.info;
    if (info.table_type == TableType::foxpro && (table_flags & kFoxMemoBit) != 0)
      info.memo_type = MemoType::fpt;
    return info;
  }
  return std::nullopt;
}

std::optional<TableHeader> parse_header(Bytes bytes) {
  if (bytes.size() < kHeaderSize) return std::nullopt;
  TableHeader h;
  std::copy_n(bytes.begin(), kHeaderSize, h.bytes.begin());
  h.version = bytes[kVersionOffset];
  std::uint8_t flags = bytes[kTableFlagsOffset];
  auto info = version_info(h.version, flags);
  if (!info) return std::nullopt;
  h.info = *info;
  h.production_index = (flags & kProductionIndexBit) != 0;
  h.header_length = le16(bytes, kHeaderLengthOffset);
  // Records would overlap the header, and the descriptor count below
  // would wrap around to thousands.
  if (h.header_length < kHeaderSize) return std::nullopt;
  return h;
}

std::uint16_t descriptor_slots(std::uint16_t header_length) {
  auto room = static_cast<std::uint16_t>(header_length - kHeaderSize);
  return static_cast<std::uint16_t>(room / kDescriptorSize);
}

bool is_memo_kind(FieldKind kind) {
  return kind == FieldKind::memo || kind == FieldKind::picture || kind == FieldKind::blob ||
         kind == FieldKind::general || kind == FieldKind::binary_memo;
}

std::optional<FieldLayout> parse_descriptor(Bytes d, const VersionInfo& table) {
  if (d.size() < kDescriptorSize) return std::nullopt;
  FieldLayout f;
  f.name = stored_name(d.first(kNameWidth));
  f.letter = static_cast<char>(d[kLetterOffset]);
  if (!take_kind(f, d[kLengthOffset], d[kDecimalsOffset], table)) return std::nullopt;
  if (table.table_type == TableType::foxpro) f.flags = d[kFlagsOffset];
  if (carries_binary_flag(f)) f.flags |= field_flag::binary;
  f.needs_memo = is_memo_kind(f.kind) || (f.kind == FieldKind::any_value && f.length >= 6);
  if (table.memo_type == MemoType::smt && is_memo_kind(f.kind)) f.length = kSmtMemoLength;
  return f;
}

std::size_t listed_descriptors(Bytes block) {
  std::size_t n = block.size() / kDescriptorSize;
  for (std::size_t i = 0; i < n; ++i)
    if (block[i * kDescriptorSize] == kFieldListEnd) return i;
  return n;
}

std::string normalised_field_name(const std::string& stored) {
  std::size_t start = stored.find_first_not_of(" \t\r\n");
  if (start == std::string::npos) return {};
  std::string name = stored.substr(start, kLongestFieldName);
  name.erase(name.find_last_not_of(' ') + 1);
  return platform::ascii_upper(name);
}

std::uint16_t memo_block_size(MemoType type, Bytes header) {
  if (header.size() < kMemoHeaderMinimum) return 0;
  std::uint32_t size = type == MemoType::fpt ? be32(header, kBlockSizeOffset)
                                             : le32(header, kBlockSizeOffset);
  if (size > 65536 && (size & 0xFFFFu) != 0) size &= 0xFFFFu;
  // A block size that does not fit 16 bits cannot be used at all.
  if (size > 0xFFFFu) size = 0;
  bool second_size = header.size() >= kSecondSizeOffset + 2 &&
                     std::equal(std::begin(kSecondSizeSignature), std::end(kSecondSizeSignature),
                                header.begin() + kSignatureOffset);
  if (size == 0 && second_size) size = le16(header, kSecondSizeOffset);
  return static_cast<std::uint16_t>(size);
}

}  // namespace tables
