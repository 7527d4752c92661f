// The on-disk layout of a table file and of the memo file's header.
//
// Pure functions over bytes: the open path reads the bytes, these take them
// apart. The layout itself is described at the top of table_layout.cpp.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace tables {

using Bytes = std::span<const std::uint8_t>;

constexpr std::size_t kHeaderSize = 32;
constexpr std::size_t kDescriptorSize = 32;
// Header offsets (the byte table in table_layout.cpp).
constexpr std::size_t kVersionOffset = 0;
constexpr std::size_t kLastUpdateOffset = 1;
constexpr std::size_t kRecordCountOffset = 4;
constexpr std::size_t kHeaderLengthOffset = 8;
constexpr std::size_t kRecordLengthOffset = 10;
constexpr std::size_t kTableFlagsOffset = 28;
constexpr int kLastUpdateYearBase = 1900;
// Descriptor offsets.
constexpr std::size_t kNameWidth = 11;
constexpr std::size_t kLetterOffset = 11;
constexpr std::size_t kLengthOffset = 16;
constexpr std::size_t kDecimalsOffset = 17;
constexpr std::size_t kFlagsOffset = 18;
constexpr std::uint8_t kFieldListEnd = 0x0D;
constexpr std::uint8_t kEndOfFile = 0x1A;
constexpr std::uint8_t kDeletedMark = '*';
constexpr std::uint8_t kLiveMark = ' ';
// Bytes of the memo file's header read on opening.
constexpr std::size_t kMemoHeaderRead = 1024;
// Fewer bytes than this and the memo header gives no block size.
constexpr std::size_t kMemoHeaderMinimum = 512;
constexpr std::uint16_t kDbtBlockSize = 512;

enum class TableType { standard, dbase4, foxpro };
enum class MemoType { none, dbt, fpt, smt };

// What a version byte says about its table.
struct VersionInfo {
  TableType table_type = TableType::standard;
  MemoType memo_type = MemoType::none;
  bool encrypted = false;
};

// The accepted version bytes; nothing for any other. `table_flags` is
// header byte 28 (it decides the memo type of the FoxPro kinds).
std::optional<VersionInfo> version_info(std::uint8_t version, std::uint8_t table_flags);

struct TableHeader {
  std::array<std::uint8_t, kHeaderSize> bytes{};
  std::uint8_t version = 0;
  VersionInfo info;
  bool production_index = false;
  std::uint16_t header_length = 0;
};

// The header from the first bytes of the file; nothing when it is refused
// (fewer than 32 bytes, an unknown version byte, or a header length that
// leaves no room for the header itself).
std::optional<TableHeader> parse_header(Bytes bytes);

// How many descriptors the open reads: (header length - 32) / 32.
std::uint16_t descriptor_slots(std::uint16_t header_length);

enum class FieldKind {
  character,
  numeric,
  floating,      // numeric kept as text
  date,          // text YYYYMMDD, or a binary day number at length 3 or 4
  logical,
  memo,
  integer,       // binary integer
  currency,      // binary currency
  double_float,  // binary double
  time,
  timestamp,
  mod_timestamp,
  row_version,
  auto_increment,
  var_length,    // variable-length binary
  any_value,     // a value of any kind, in the memo file from length 6 on
  picture,       // binary memo
  blob,          // binary memo
  general,       // binary memo
  binary_memo,
  hidden,        // hidden system field
};

namespace field_flag {
constexpr std::uint8_t hidden = 1;
constexpr std::uint8_t nullable = 2;
constexpr std::uint8_t binary = 4;
constexpr std::uint8_t auto_increment = 8;
}  // namespace field_flag

// One field descriptor as the table layer takes it.
struct FieldLayout {
  std::string name;  // as stored, at most 10 bytes, not yet normalised
  char letter = 0;
  FieldKind kind = FieldKind::character;
  std::uint16_t length = 0;
  std::uint16_t decimals = 0;
  std::uint8_t flags = 0;
  bool needs_memo = false;
};

// True for the kinds whose value lives in the memo file.
bool is_memo_kind(FieldKind kind);

// Nothing when the descriptor is refused (letter, length, hidden-field name).
std::optional<FieldLayout> parse_descriptor(Bytes descriptor, const VersionInfo& table);

// The descriptors of a descriptor block, cut at the 0x0D end mark.
std::size_t listed_descriptors(Bytes block);

// The field's name as it is tied to the name table: leading blanks
// skipped, at most 63 bytes, trailing spaces removed, a to z upper-cased.
std::string normalised_field_name(const std::string& stored);

// The memo block size from the first bytes of an FPT or SMT memo file;
// 0 when it cannot be had (too few bytes, or none recorded).
std::uint16_t memo_block_size(MemoType type, Bytes header);

}  // namespace tables
