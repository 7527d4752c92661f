/*
 * Opens a table file for reading, moves a cursor over its records and hands out field values, with
 * all state kept in the WorkArea passed in. Opening goes from modes and names through header,
 * descriptors, fields and alias to the record count and the first record; a failure in one of
 * these stages before the count closes the area again. A move onto a counted record sets only its
 * number and flags, and get_record fetches the bytes once deleted or get_value finds the buffer
 * not valid. The count comes from the file's size, and a shared table is counted again when a
 * number lies beyond it.
 */
#include "tables/dbf_driver.h"

#include <algorithm>
#include <limits>

#include "platform/ascii_case.h"
#include "tables/cursor_moves.h"
#include "tables/field_value.h"
#include "core/file_name_options.h"
#include "core/error_codes.h"
#include "tables/subsystem_codes.h"

namespace tables {
namespace {

constexpr unsigned kRetryOrDefault = core::flag_can_retry | core::flag_can_default;
// Cuts only an alias made from the file name; one given in the request keeps its length.
constexpr std::size_t kAliasLimit = 32;
constexpr std::uint16_t kNoSharing = 2;  // AUTOSHARE value that forces exclusive use
// The count is kept one below the largest record number, so that the
// position after the last record always has a number.
constexpr std::uint32_t kMostRecords = std::numeric_limits<std::uint32_t>::max() - 1;

bool is_digit(char c) { return c >= '0' && c <= '9'; }

std::string without_trailing_spaces(std::string text) {
  // For text of spaces only, find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole
  // text is erased.
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

// A letter or "_", then letters, digits and "_"; trailing spaces allowed.
bool is_legal_alias(const std::string& alias) {
  std::string name = without_trailing_spaces(alias);
  if (name.empty() || !(platform::is_ascii_letter(name[0]) || name[0] == '_')) return false;
  return std::all_of(name.begin(), name.end(),
                     [](char c) { return platform::is_ascii_letter(c) || is_digit(c) || c == '_'; });
}

// The letters A to K stand for areas 1 to 11, and M for the memory
// variables.
bool is_reserved_alias(const std::string& name) {
  // Compares capitals only, so the caller must pass the name in upper case, as register_alias
  // does.
  return name.size() == 1 && ((name[0] >= 'A' && name[0] <= 'K') || name[0] == 'M');
}

// The fields of an open table are counted on the entries of their names
// (so that a name no open table has as a field is read as a variable
// without a look at the fields); these two keep that count.
void tie_field(WorkArea& area, FieldInfo field) {
  area.fields.push_back(std::move(field));
  ++area.fields.back().name_entry->field_ties;
}

void untie_fields(WorkArea& area) {
  // The counts go down before the list is cleared, because the entries are reached through it. On
  // an empty list this does nothing, so take_fields and close can both call it.
  for (const FieldInfo& field : area.fields) --field.name_entry->field_ties;
  area.fields.clear();
}

}  // namespace

// --- opening -------------------------------------------------------------

bool DbfDriver::open(WorkArea& area, const OpenRequest& request) {
  // The modes come first: open_table_file picks access and sharing from the area, not from the
  // request.
  take_modes(area, request);
  std::string completed = completed_name(request.file_name);
  if (request.alias) {
    area.alias = *request.alias;
  } else {
    std::string base = platform::split_file_name(completed, core::file_name_options(services_.core.settings)).base;
    area.alias = platform::ascii_upper(without_trailing_spaces(base.substr(0, kAliasLimit)));
  }
  std::vector<std::uint8_t> head;
  std::vector<std::uint8_t> block;
  // Each stage needs the one before: the header needs the open file, the descriptors the header's
  // length, the fields the descriptor block. The first failure stops the chain.
  if (!open_data_file(area, completed) || !read_header(area, head) ||
      !read_descriptors(area, head, block) || !take_fields(area, block))
    return give_up(area);
  if (needs_memo_file(area) && !open_memo_file(area)) return give_up(area);
  // The alias is claimed only after the file has proved readable, so an earlier failure leaves no
  // name taken.
  if (!register_alias(area)) return give_up(area);
  // get_record reads as many bytes as this buffer holds, so it can be sized only once take_fields
  // has summed the record length.
  area.record.assign(area.record_length, kLiveMark);
  area.buffer_valid = false;
  area.forward_step_in_place = true;
  area.is_open = true;
  // Counting divides by the record length, so it has to follow take_fields. A size noted at
  // opening spares asking the file for it again.
  if (auto size = area.data_file.size_when_opened()) {
    count_records_of_size(area, *size);
  } else {
    count_records(area);
  }
  // Needs the count: in a table without records, record 1 is already past the end, and the area
  // shows the blank record.
  go_top(area);
  return true;
}

void DbfDriver::take_modes(WorkArea& area, const OpenRequest& request) const {
  std::int64_t scheme = services_.core.settings.number(core::setting::dbflockscheme);
  // A setting outside 1 to 5 falls back to scheme 1.
  area.lock_scheme = scheme >= 1 && scheme <= 5 ? static_cast<int>(scheme) : 1;
  area.code_page = request.code_page;
  area.shared = request.shared &&
                services_.core.settings.number(core::setting::autoshare) != kNoSharing;
  area.read_only = request.read_only;
  area.only_where_writable = request.only_where_writable;
  area.lock_patience = request.lock_patience;
}

std::string DbfDriver::completed_name(const std::string& file_name) const {
  platform::FileNameOptions options = core::file_name_options(services_.core.settings);
  if (!options.default_extensions) return file_name;
  if (!platform::split_file_name(file_name, options).extension.empty()) return file_name;
  return file_name + table_extension();
}

bool DbfDriver::retry_open(std::uint16_t subsystem_code, const std::string& file_name,
                           std::uint16_t os_code) {
  return table_error(core::kOpenError, subsystem_code, file_name, os_code, kRetryOrDefault) ==
         core::ErrorAnswer::answer_retry;
}

std::optional<core::FoundFile> DbfDriver::open_table_file(const WorkArea& area,
                                                          const std::string& name,
                                                          std::uint16_t subsystem_code) {
  // only_where_writable outranks read_only when both are set.
  auto access = area.only_where_writable ? platform::Access::read_if_writable
                : area.read_only          ? platform::Access::read_only
                                          : platform::Access::read_write;
  auto share = area.shared ? platform::Share::shared : platform::Share::exclusive;
  return core::open_found_file(
      services_.core.directory, services_.core.settings, name, access, share,
      [&](std::uint16_t os_code) { return retry_open(subsystem_code, name, os_code); });
}

bool DbfDriver::open_data_file(WorkArea& area, const std::string& completed) {
  auto opened = open_table_file(area, completed, kTableOpenSubcode);
  if (!opened) return false;
  area.data_file = std::move(opened->file);
  // The name as found, which later errors report, may differ from the one asked for.
  area.data_name = std::move(opened->name);
  return true;
}

bool DbfDriver::corruption(const std::string& file_name, std::uint16_t os_code,
                           unsigned flags) {
  return table_error(core::kCorruption, kCorruptionSubcode, file_name, os_code, flags) ==
         core::ErrorAnswer::answer_retry;
}

// The header is read with the bytes after it, as many as the descriptors
// of a table of a few dozen fields take, so that most tables need no
// second read for them; `head` keeps what the read brought.
bool DbfDriver::read_header(WorkArea& area, std::vector<std::uint8_t>& head) {
  constexpr std::size_t kFirstRead = 2048;
  for (;;) {
    // Back to full size on each try, since a short read has shrunk the buffer.
    head.resize(kFirstRead);
    platform::IoResult read = area.data_file.read_at(0, head.data(), head.size());
    head.resize(read.bytes);
    // A file shorter than a header hands over just the bytes it has, so the span never reaches
    // past what was read.
    if (auto header = parse_header(Bytes(head.data(), std::min(head.size(), kHeaderSize)))) {
      area.header = *header;
      area.memo_type = header->info.memo_type;
      return true;
    }
    if (!corruption(area.data_name, read.os_error, kRetryOrDefault)) return false;
  }
}

// The descriptors after the header: taken from what the header's read
// brought where it reaches past them, else read.
bool DbfDriver::read_descriptors(WorkArea& area, const std::vector<std::uint8_t>& head,
                                 std::vector<std::uint8_t>& block) {
  block.resize(std::size_t{descriptor_slots(area.header.header_length)} * kDescriptorSize);
  if (head.size() >= kHeaderSize + block.size()) {
    std::copy_n(head.begin() + kHeaderSize, block.size(), block.begin());
    return true;
  }
  for (;;) {
    platform::IoResult read = area.data_file.read_at(kHeaderSize, block.data(), block.size());
    // Anything less than the whole block counts as corruption; a retry reads it again from its
    // start.
    if (read.bytes == block.size()) return true;
    if (!corruption(area.data_name, read.os_error, kRetryOrDefault)) return false;
  }
}

bool DbfDriver::take_fields(WorkArea& area, const std::vector<std::uint8_t>& block) {
  std::size_t count = listed_descriptors(block);
  untie_fields(area);
  area.fields.reserve(count);
  // Byte 0 of a record is its deleted mark, so fields start at 1. Fields of 10 and 5 bytes get
  // offsets 1 and 11, and the record length becomes 16.
  area.record_length = 1;
  for (std::size_t i = 0; i < count; ++i) {
    auto layout = parse_descriptor(Bytes(block).subspan(i * kDescriptorSize, kDescriptorSize),
                                   area.header.info);
    // A descriptor that can't be parsed gets an empty name, so the test below refuses it together
    // with a bad name.
    std::string name = layout ? normalised_field_name(layout->name) : std::string();
    // Fields beyond a 16-bit record length could not be addressed.
    bool fits = layout && std::size_t{area.record_length} + layout->length <=
                              std::numeric_limits<std::uint16_t>::max();
    if (name.empty() || !fits) {
      // With a quit pending no error is raised, but the table is still refused. Fields tied so far
      // are untied by close, through give_up.
      if (!services_.core.call_stack.quit_requested())
        corruption(area.data_name, 0, core::flag_can_default);
      return false;
    }
    FieldInfo field{&services_.names.find_or_create_exact(name), *layout, area.record_length};
    // The field took the old length as its offset before this sum. The cast loses nothing, as
    // `fits` has kept the sum within 65535.
    area.record_length = static_cast<std::uint16_t>(area.record_length + layout->length);
    tie_field(area, std::move(field));
  }
  return true;
}

bool DbfDriver::needs_memo_file(const WorkArea& area) {
  return area.memo_type != MemoType::none ||
         std::any_of(area.fields.begin(), area.fields.end(),
                     [](const FieldInfo& f) { return f.layout.needs_memo; });
}

std::string DbfDriver::table_name_without_extension(const WorkArea& area) {
  platform::FileNameParts parts = platform::split_file_name(area.data_name);
  return parts.directory + parts.base;
}

bool DbfDriver::open_memo_file(WorkArea& area) {
  // Raised without retry or default flags; the result is false whatever the answer, so a table
  // that needs a memo file does not open.
  table_error(core::kOpenError, kMemoTypeMissingSubcode, table_name_without_extension(area), 0, 0);
  return false;
}

bool DbfDriver::register_alias(WorkArea& area) {
  auto raise = [&](std::uint16_t general, std::uint16_t subsystem) {
    core::RuntimeError e =
        services_.core.errors.make_error(core::kSeverityError, "DBCMD", general, subsystem,
                                         std::nullopt, area.alias, 0, core::flag_can_default);
    services_.core.errors.launch_error(e);
    return false;
  };
  if (!is_legal_alias(area.alias)) return raise(core::kIllegalAlias, kIllegalAliasSubcode);
  std::string name = platform::ascii_upper(without_trailing_spaces(area.alias));
  variables::NameEntry& entry = services_.names.find_or_create(name);
  // An area number of 0 on the entry means that no open table holds the alias.
  if (is_reserved_alias(name) || entry.area != 0) {
    return raise(core::kAliasInUse, kAliasInUseSubcode);
  }
  area.alias = name;
  // The link runs both ways: the name leads to the area, and the area keeps the entry so that
  // close can release it.
  entry.area = area.number;
  area.alias_entry = &entry;
  return true;
}

bool DbfDriver::give_up(WorkArea& area) {
  // Works at any stage of opening, since close copes with an alias not yet registered and with an
  // empty field list.
  close(area);
  return false;
}

// --- moving --------------------------------------------------------------

void DbfDriver::count_records(WorkArea& area) const {
  platform::SizeResult size = area.data_file.size();
  // When the size can't be had, the previous count stands.
  if (size.os_error != 0) return;
  count_records_of_size(area, size.value);
}

void DbfDriver::count_records_of_size(WorkArea& area, std::uint64_t size) const {
  // Signed, so that a file shorter than its header gives a negative count and not a huge one. With
  // a header of 97 bytes and records of 16, 500 bytes hold 403 / 16 = 25 records, the partial rest
  // dropped.
  auto bytes = static_cast<std::int64_t>(size);
  std::int64_t count = (bytes - area.header.header_length) / area.record_length;
  // A file cut short inside its header holds no records.
  area.record_count = static_cast<std::uint32_t>(std::clamp<std::int64_t>(count, 0, kMostRecords));
}

std::uint32_t DbfDriver::record_count(WorkArea& area) {
  // A table opened for exclusive use keeps the count taken at opening.
  if (area.shared) count_records(area);
  return area.record_count;
}

void DbfDriver::fill_blank_record(WorkArea& area) const {
  area.record.assign(area.record_length, kLiveMark);
  for (const FieldInfo& f : area.fields)
    std::fill_n(area.record.begin() + f.offset, f.layout.length, blank_byte(f.layout));
}

bool DbfDriver::go_to_record(WorkArea& area, std::uint32_t number) {
  if (number < 1 || number > area.record_count) return go_outside_counted_records(area, number);
  place_on_record(area, number);
  return true;
}

// A shared table may have grown since it was counted: beyond the count it
// is counted again before the number counts as past the end.
bool DbfDriver::go_outside_counted_records(WorkArea& area, std::uint32_t number) {
  if (number > area.record_count && area.shared) count_records(area);
  if (number >= 1 && number <= area.record_count) {
    place_on_record(area, number);
    return true;
  }
  // Whatever number was asked for, 0 included, the cursor lands one past the last record: with 25
  // records, 40 becomes 26.
  area.record_number = area.record_count + 1;
  area.at_beginning = true;
  area.at_end = true;
  // The blank record filled in below stands for the contents, so deleted and get_value don't try
  // to read the file.
  area.buffer_valid = true;
  area.deleted = false;
  area.positioned = false;
  area.found = false;
  fill_blank_record(area);
  return true;
}

bool DbfDriver::go_top(WorkArea& area) {
  area.first_record_hint = true;
  area.last_record_hint = false;
  if (!go_to_record(area, 1)) return false;
  return skip_filter(area, 1);
}

// The forward step a walk takes on every record, when nothing needs to be
// read or looked at, moves the record number in place; every other skip
// takes the general way.
bool DbfDriver::skip(WorkArea& area, std::int64_t count) {
  if (count == 1 && steps_forward_in_place(area, services_.core.settings)) {
    step_forward_in_place(area);
    return true;
  }
  return Driver::skip(area, count);
}

bool DbfDriver::skip_raw(WorkArea& area, std::int64_t count) {
  if (count == 0) {
    // go_to_record clears or sets both flags, so they are saved and put back. Landing on the same
    // counted record also drops the buffer, so its contents are read afresh.
    bool at_beginning = area.at_beginning;
    bool at_end = area.at_end;
    bool moved = go_to_record(area, area.record_number);
    area.at_beginning = at_beginning;
    area.at_end = at_end;
    return moved;
  }
  // Subtracting in unsigned arithmetic gives the distance even for the lowest 64-bit value, which
  // has no positive counterpart. From record 3, -3 stops on record 1 with at_beginning set, while
  // -2 reaches record 1 by the ordinary way below.
  if (count < 0 && 0 - static_cast<std::uint64_t>(count) >= area.record_number) {
    bool moved = go_to_record(area, 1);
    area.at_beginning = true;
    return moved;
  }
  // A forward count is capped before the addition, so the sum can't overflow. The second cap makes
  // it fit 32 bits and still lies beyond the largest count, so a huge skip ends past the last
  // record.
  std::int64_t target = count < 0 ? area.record_number + count
                                   : std::min<std::int64_t>(count, kMostRecords + 1) +
                                         area.record_number;
  target = std::min<std::int64_t>(target, std::numeric_limits<std::uint32_t>::max());
  return go_to_record(area, static_cast<std::uint32_t>(target));
}

// --- reading -------------------------------------------------------------

bool DbfDriver::get_record(WorkArea& area) {
  // Off the counted records the buffer already holds the blank record, so there is nothing to
  // read.
  if (!area.positioned) {
    area.buffer_valid = true;
    return true;
  }
  if (area.record_number > area.record_count) {
    if (area.shared) count_records(area);
    if (area.record_number > area.record_count) {
      // Another process has shortened the file: the record is gone, and
      // what the buffer held belongs to another record.
      fill_blank_record(area);
      area.deleted = false;
      area.at_end = true;
      area.buffer_valid = true;
      return true;
    }
  }
  // Record numbers start at 1: with a header of 97 bytes and records of 16, record 3 lies at 97 +
  // 2 * 16 = 129. The product is formed in 64 bits, as it can exceed 32.
  std::uint64_t offset = area.header.header_length +
                         std::uint64_t{area.record_number - 1} * area.record_length;
  platform::IoResult read = area.data_file.read_at(offset, area.record.data(), area.record.size());
  if (read.bytes < area.record.size()) {
    // The buffer stays not valid, so the next access tries the read again instead of using a
    // partly filled record.
    area.buffer_valid = false;
    table_error(core::kReadError, kReadSubcode, area.data_name, read.os_error, 0);
    return false;
  }
  area.buffer_valid = true;
  area.positioned = true;
  area.deleted = area.record[0] == kDeletedMark;
  return true;
}

bool DbfDriver::deleted(WorkArea& area, bool& is_deleted) {
  if (!area.buffer_valid && !get_record(area)) return false;
  is_deleted = area.deleted;
  return true;
}

bool DbfDriver::get_value(WorkArea& area, std::size_t index, core::Value& value) {
  // Fields are numbered from 1; a number outside the list gives false without raising an error.
  // `value` changes only on success.
  if (index < 1 || index > area.fields.size()) return false;
  if (!area.buffer_valid && !get_record(area)) return false;
  const FieldInfo& field = area.fields[index - 1];
  Bytes bytes = Bytes(area.record).subspan(field.offset, field.layout.length);
  std::optional<core::Value> stored = stored_value(field.layout, bytes);
  if (!stored) {
    table_error(core::kDataTypeError, kDataTypeSubcode, {}, 0, 0, field.name_entry->name);
    return false;
  }
  value = std::move(*stored);
  return true;
}

// --- closing -------------------------------------------------------------

// Nothing was written, so nothing is written back, flushed or committed:
// the files are only closed.
bool DbfDriver::close(WorkArea& area) {
  // The name is released only if its entry still points to this area. An alias refused by
  // register_alias never set alias_entry, so the other table's claim stays.
  if (area.alias_entry != nullptr && area.alias_entry->area == area.number)
    area.alias_entry->area = 0;
  area.alias_entry = nullptr;
  area.data_file = platform::File();
  area.memo_file = platform::File();
  untie_fields(area);
  area.record.clear();
  area.buffer_valid = false;
  // Makes steps_forward_in_place refuse a closed area, whose record count is left as it was.
  area.forward_step_in_place = false;
  area.is_open = false;
  return true;
}

}  // namespace tables
