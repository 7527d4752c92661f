// Memo files. Opening reads only the block size from the header (see
// table_layout.cpp); reading a memo value follows the block reference that
// the field holds:
//   10-byte fields: the block number as decimal digits, blank for none;
//   4-byte fields:  the block number, little-endian, 0 for none.
// DBT: 512-byte blocks; a block that begins FF FF 08 00 holds at offset 4
// the little-endian length of the memo plus these 8 bytes, otherwise the
// text runs to the first 0x1A. FPT: at the block, a big-endian type and a
// big-endian length, then the text.
#include "tables/memo_driver.h"

#include <algorithm>

#include "tables/field_value.h"
#include "core/file_name_options.h"
#include "core/error_codes.h"
#include "platform/os_error.h"
#include "tables/subsystem_codes.h"

namespace tables {
namespace {

constexpr std::uint8_t kDbt4Mark[] = {0xFF, 0xFF, 0x08, 0x00};
constexpr std::size_t kDbt4Prefix = 8;
constexpr std::size_t kFptPrefix = 8;

std::uint32_t block_reference(Bytes bytes) {
  if (bytes.size() == 4)
    return static_cast<std::uint32_t>(bytes[0] | (bytes[1] << 8) | (bytes[2] << 16)) |
           (static_cast<std::uint32_t>(bytes[3]) << 24);
  ParsedNumber n = parse_number({reinterpret_cast<const char*>(bytes.data()), bytes.size()});
  if (n.is_double || n.whole <= 0 || n.whole > 0xFFFFFFFF) return 0;
  return static_cast<std::uint32_t>(n.whole);
}

std::uint32_t be32(const std::uint8_t* b) {
  return (std::uint32_t{b[0]} << 24) | (std::uint32_t{b[1]} << 16) | (std::uint32_t{b[2]} << 8) |
         b[3];
}

std::uint32_t le32(const std::uint8_t* b) {
  return std::uint32_t{b[0]} | (std::uint32_t{b[1]} << 8) | (std::uint32_t{b[2]} << 16) |
         (std::uint32_t{b[3]} << 24);
}

// Reads `length` bytes at `offset`, refusing lengths the file cannot hold.
bool read_exactly(platform::File& file, std::uint64_t offset, std::uint64_t length,
                  std::string& out) {
  platform::SizeResult size = file.size();
  if (size.os_error != 0 || offset > size.value || length > size.value - offset) return false;
  out.resize(static_cast<std::size_t>(length));
  return file.read_at(offset, out.data(), out.size()).bytes == out.size();
}

bool read_dbt(platform::File& file, std::uint64_t offset, std::string& text) {
  std::string head;
  if (read_exactly(file, offset, kDbt4Prefix, head) &&
      std::equal(std::begin(kDbt4Mark), std::end(kDbt4Mark), head.begin(),
                 [](std::uint8_t a, char b) { return a == static_cast<std::uint8_t>(b); })) {
    std::uint32_t length = le32(reinterpret_cast<const std::uint8_t*>(head.data()) + 4);
    if (length < kDbt4Prefix) return false;
    return read_exactly(file, offset + kDbt4Prefix, length - kDbt4Prefix, text);
  }
  platform::SizeResult size = file.size();
  if (size.os_error != 0 || offset >= size.value) return false;
  std::string rest;
  if (!read_exactly(file, offset, size.value - offset, rest)) return false;
  text = rest.substr(0, rest.find(static_cast<char>(kEndOfFile)));
  return true;
}

bool read_fpt(platform::File& file, std::uint64_t offset, std::string& text) {
  std::string head;
  if (!read_exactly(file, offset, kFptPrefix, head)) return false;
  std::uint32_t length = be32(reinterpret_cast<const std::uint8_t*>(head.data()) + 4);
  return read_exactly(file, offset + kFptPrefix, length, text);
}

}  // namespace

std::string FptDriver::memo_extension(MemoType type) const {
  switch (type) {
    case MemoType::dbt: return ".dbt";
    case MemoType::smt: return ".smt";
    case MemoType::fpt: {
      std::string setting = services_.core.settings.text(core::setting::mfileext);
      return setting.empty() ? ".fpt" : setting;
    }
    case MemoType::none: break;
  }
  return {};
}

bool FptDriver::open_memo_file(WorkArea& area) {
  if (area.memo_type == MemoType::none) return DbfDriver::open_memo_file(area);
  platform::FileNameOptions options = core::file_name_options(services_.core.settings);
  platform::FileNameParts parts = platform::split_file_name(area.data_name, options);
  area.memo_name = platform::merge_file_name(parts.directory, parts.base,
                                             memo_extension(area.memo_type), options);
  auto opened = open_table_file(area, area.memo_name, kMemoOpenSubcode);
  if (!opened) return false;
  area.memo_file = std::move(opened->file);
  return read_memo_header(area);
}

// Other processes may rewrite the header while they add to the memo file:
// in shared mode it is read under a shared lock on its first byte.
bool FptDriver::read_memo_header(WorkArea& area) {
  if (area.memo_type == MemoType::dbt) {
    area.memo_block_size = kDbtBlockSize;
    return true;
  }
  if (area.shared && !lock_memo_header(area)) {
    table_error(core::kLockFailure, kMemoOpenSubcode, area.memo_name, platform::kSharingViolation,
                0);
    return false;
  }
  std::uint8_t header[kMemoHeaderRead];
  platform::IoResult read = area.memo_file.read_at(0, header, sizeof header);
  if (area.shared) area.memo_file.unlock_range(0, 1);
  area.memo_block_size = memo_block_size(area.memo_type, Bytes(header, read.bytes));
  if (area.memo_block_size != 0) return true;
  table_error(core::kCorruption, kCorruptionSubcode, area.memo_name, 0, 0);
  return false;
}

// The shared lock on the first byte, waited for as long as the area's
// opener allows; false when it was not granted by then.
bool FptDriver::lock_memo_header(WorkArea& area) {
  if (!area.lock_patience) {
    area.memo_file.lock_range_shared(0, 1);
    return true;
  }
  return area.memo_file.lock_range_shared_within(0, 1, *area.lock_patience) !=
         platform::kSharingViolation;
}

bool FptDriver::get_value(WorkArea& area, std::size_t index, core::Value& value) {
  if (index < 1 || index > area.fields.size() ||
      !is_memo_kind(area.fields[index - 1].layout.kind))
    return DbfDriver::get_value(area, index, value);
  if (!area.buffer_valid && !get_record(area)) return false;
  return memo_value(area, area.fields[index - 1], value);
}

bool FptDriver::memo_value(WorkArea& area, const FieldInfo& field, core::Value& value) {
  std::uint32_t block =
      block_reference(Bytes(area.record).subspan(field.offset, field.layout.length));
  if (block == 0) {
    value = core::Value::memo({});
    return true;
  }
  std::uint64_t offset = std::uint64_t{block} * area.memo_block_size;
  std::string text;
  bool read = false;
  if (area.memo_type == MemoType::dbt) {
    read = read_dbt(area.memo_file, offset, text);
  } else if (area.memo_type == MemoType::fpt) {
    read = read_fpt(area.memo_file, offset, text);
  } else {
    // Memo references of SMT files are not read by this system.
    table_error(core::kDataTypeError, kDataTypeSubcode, {}, 0, 0, field.name_entry->name);
    return false;
  }
  if (!read) return read_memo_error(area);
  value = core::Value::memo(std::move(text));
  return true;
}

bool FptDriver::read_memo_error(WorkArea& area) {
  table_error(core::kReadError, kReadSubcode, area.memo_name, 0, 0);
  return false;
}

bool BlobDriver::open(WorkArea&, const OpenRequest& request) {
  table_error(core::kNotSupported, kTableOpenSubcode, request.file_name, 0, core::flag_can_default);
  return false;
}

}  // namespace tables
