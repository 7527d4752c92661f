#include "variables/memory_file.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <optional>
#include <string>

#include "core/error_codes.h"
#include "core/file_name_options.h"
#include "platform/file.h"
#include "platform/file_names.h"
#include "variables/memory_file_reader.h"
#include "variables/name_mask.h"
#include "variables/subsystem_codes.h"

namespace variables {
namespace {

constexpr unsigned kRetryOrDefault = core::flag_can_retry | core::flag_can_default;

constexpr const char* kRestoreOperation = "restore_memory_file";
constexpr const char* kSaveOperation = "save_memory_file";
constexpr const char* kDefaultExtension = ".mem";
constexpr const char* kDefaultMask = "*";
constexpr const char* kInvalidMaskText = "Invalid mask passed as MEMVAR filter '%s' -> '%s'\n";

// The writer keeps texts to what a stored length of 15 bits holds.
constexpr std::size_t kLongestStoredText = 32767;
constexpr std::uint8_t kOneValue = 1;

bool flag_or(const core::Value& v, bool fallback) {
  return v.is_logical() ? v.as_logical() : fallback;
}

// Base name and extension, the ".mem" extension when there is none, and the
// DEFAULT directory when there is no directory part.
std::string completed_file_name(const std::string& name, const platform::FileNameOptions& options) {
  platform::FileNameParts parts = platform::split_file_name(name, options);
  if (parts.extension.empty() && options.default_extensions) parts.extension = kDefaultExtension;
  if (parts.directory.empty()) parts.directory = options.default_directory;
  return platform::merge_file_name(parts, options);
}

NameMask prepared_mask(const std::string& mask, const core::Unrecoverable& stop) {
  NameMask compiled(mask);
  if (!compiled.compiled())
    stop.stop(kRestoreFailedCode, kInvalidMaskText, mask, compiled.pattern());
  return compiled;
}

// --- Reading ---

// Opens the completed name for reading, others may read but not write. A
// name without a directory part is looked for in the current directory,
// then in each PATH directory.
std::optional<platform::File> open_to_restore(core::Services& core,
                                              const std::string& completed,
                                              const core::ValueList& args) {
  auto opened = core::open_found_file(
      core.directory, core.settings, completed, platform::Access::read_only, platform::Share::readers_only,
      [&](std::uint16_t os_code) {
        return core.errors.raise_base_os(core::kOpenError, kRestoreOpenSubcode, completed, os_code,
                                         kRetryOrDefault, args) == core::ErrorAnswer::answer_retry;
      });
  if (!opened) return std::nullopt;
  return std::move(opened->file);
}

// The file could not be read to its end: the records after the failure
// are not restored, and nothing is taken for damage.
void raise_read_failure(core::Services& core, const std::string& completed,
                        std::uint16_t os_error, const core::ValueList& args) {
  core.errors.raise_base_os(core::kReadError, kRestoreOpenSubcode, completed, os_error,
                            core::flag_can_default, args);
}

// The file's bytes read ahead a block at a time: a file of many small
// records costs a read or two, not two per record. A failed read is told
// when the bytes read before it run out, as it would have been without the
// block.
class ReadAhead {
 public:
  explicit ReadAhead(platform::File& file) : file_(file) {}

  std::size_t operator()(char* buffer, std::size_t count) {
    std::size_t given = 0;
    while (given < count && (next_ < held_ || refill())) {
      const std::size_t part = std::min(count - given, held_ - next_);
      std::memcpy(buffer + given, block_.data() + next_, part);
      next_ += part;
      given += part;
    }
    if (given < count) told_failure_ = failure_;
    return given;
  }

  // The failure of the read that the bytes asked for ran into, 0 when none.
  std::uint16_t failure() const { return told_failure_; }

 private:
  // Read at the offset reached, not at the file's position: a read at an
  // offset stops where the file ended when it was opened.
  bool refill() {
    if (ended_) return false;
    const platform::IoResult read = file_.read_at(offset_, block_.data(), block_.size());
    if (read.os_error != 0 && failure_ == 0) failure_ = read.os_error;
    offset_ += read.bytes;
    held_ = read.bytes;
    next_ = 0;
    ended_ = read.bytes < block_.size();  // a read comes back short only at the end or on failure
    return held_ > 0;
  }

  static constexpr std::size_t kBlockSize = 8192;
  platform::File& file_;
  std::array<char, kBlockSize> block_{};
  std::uint64_t offset_ = 0;
  std::size_t held_ = 0;
  std::size_t next_ = 0;
  bool ended_ = false;
  std::uint16_t failure_ = 0;
  std::uint16_t told_failure_ = 0;
};

core::Value restore_records(core::Services& core, VariableStore& store, platform::File& file,
                            RecordLayout layout, const NameMask& mask, bool include,
                            const std::string& completed, const core::ValueList& args) {
  ReadAhead bytes(file);
  MemoryFileReader reader([&](char* buffer, std::size_t count) { return bytes(buffer, count); },
                          layout);
  core::Value last;
  MemoryRecord record;
  for (;;) {
    MemoryFileReader::Step step = reader.next(record);
    if (bytes.failure() != 0) {
      raise_read_failure(core, completed, bytes.failure(), args);
      return last;
    }
    if (step == MemoryFileReader::Step::end) return last;
    if (step == MemoryFileReader::Step::failed) {
      const RestoreFailure& f = reader.failure();
      core.unrecoverable.stop(f.code, f.text, f.first, f.second);
    }
    if (mask.selects(record.name, include))
      store.assign_variable(record.name, record.value);
    last = std::move(record.value);
  }
}

// --- Writing ---

void put_le_binary64(std::string& out, double value) {
  auto bits = std::bit_cast<std::uint64_t>(value);
  for (std::size_t i = 0; i < kBinary64Bytes; ++i) {
    out += static_cast<char>((bits >> (8 * i)) & 0xFF);
  }
}

double stored_day_value(const core::Value& v) {
  if (v.kind() == core::ValueKind::timestamp) return v.day_number() + v.millis() / kMillisPerDay;
  return v.day_number();
}

struct EncodedValue {
  char type;
  unsigned length;
  unsigned decimals;
  std::string bytes;
};

EncodedValue encoded_text(const std::string& text) {
  auto stored = static_cast<unsigned>(text.size() + 1);
  return {kTextType, stored, stored >> 8, text + '\0'};
}

EncodedValue encoded_number(const core::Value& v) {
  auto decimals = static_cast<unsigned>(v.decimals());
  unsigned length = static_cast<unsigned>(v.width()) + (decimals != 0 ? decimals + 1 : 0);
  std::string bytes;
  put_le_binary64(bytes, v.as_double());
  return {kNumberType, length, decimals, bytes};
}

EncodedValue encoded_day(const core::Value& v) {
  std::string bytes;
  put_le_binary64(bytes, stored_day_value(v));
  char type = v.kind() == core::ValueKind::timestamp ? kTimestampType : kDateType;
  return {type, kOneValue, 0, bytes};
}

// Nothing for values the format cannot hold: nil, longer texts, arrays,
// code blocks, objects and the like.
std::optional<EncodedValue> encoded_value(const core::Value& v) {
  if (v.is_text() && v.as_text().size() + 1 <= kLongestStoredText) return encoded_text(v.as_text());
  if (v.is_date()) return encoded_day(v);
  if (v.is_number()) return encoded_number(v);
  if (v.is_logical())
    return EncodedValue{kLogicalType, kOneValue, 0, std::string(1, v.as_logical() ? '\1' : '\0')};
  return std::nullopt;
}

// The header (name cut to the layout's limit; length and decimals kept to
// their low 8 bits) and the value bytes of one variable; empty when the
// format cannot hold its value.
std::string record_bytes(const std::string& name, const core::Value& v, RecordLayout layout) {
  std::optional<EncodedValue> value = encoded_value(v);
  if (!value) return {};
  std::string header(layout.header_size, '\0');
  header.replace(0, std::min(name.size(), layout.name_limit), name, 0, layout.name_limit);
  header[layout.type_offset()] = static_cast<char>(static_cast<unsigned>(value->type) + kTypeBit);
  header[layout.length_offset()] = static_cast<char>(value->length & 0xFF);
  header[layout.decimals_offset()] = static_cast<char>(value->decimals & 0xFF);
  return header + value->bytes;
}

std::optional<platform::File> create_to_save(core::Services& core,
                                             const std::string& completed,
                                             const core::ValueList& args) {
  platform::FileNameOptions options = core::file_name_options(core.settings);
  return core::open_retrying(
      [&] {
        return platform::create_file(core.directory, platform::convert_file_name(completed, options));
      },
      [&](std::uint16_t os_code) {
        return core.errors.raise_base_os(core::kCreateError, kSaveCreateSubcode, completed, os_code,
                                         kRetryOrDefault, args) == core::ErrorAnswer::answer_retry;
      });
}

// The OS errors of both operations carry the arguments as the caller gave
// them: the program's own Values, or the typed request's fields.
core::Value restore(core::Services& core, VariableStore& store, const RestoreRequest& request,
                    const core::ValueList& args) {
  if (!request.additive) store.release_all_variables();
  RecordLayout layout = request.long_names ? kLongLayout : kShortLayout;
  std::string completed =
      completed_file_name(request.file_name, core::file_name_options(core.settings));
  std::optional<platform::File> file = open_to_restore(core, completed, args);
  if (!file) return core::Value::logical(false);
  NameMask compiled = prepared_mask(request.mask, core.unrecoverable);
  core::Value last =
      restore_records(core, store, *file, layout, compiled, request.include, completed, args);
  file->close();
  store.hand_privates_to_caller();
  return last;
}

// Writes the records and the end byte: 0, or the OS error code of the
// first write that failed.
std::uint16_t write_records(VariableStore& store, const SaveRequest& request, platform::File& file,
                            const core::Unrecoverable& unrecoverable) {
  RecordLayout layout = request.long_names ? kLongLayout : kShortLayout;
  NameMask compiled = prepared_mask(request.mask, unrecoverable);
  // A write that fails (a full disk) is reported once, and the writing
  // stops: a file cut short must not pass for a saved one.
  std::uint16_t failure = 0;
  auto write = [&](std::string_view bytes) {
    if (failure != 0) return;
    platform::IoResult written = file.write(bytes);
    if (written.bytes != bytes.size()) failure = written.os_error != 0 ? written.os_error : 1;
  };
  store.visit_variables([&](const NameEntry& entry, const MemoryVariable& variable) {
    if (compiled.selects(entry.name, request.include))
      write(record_bytes(entry.name, variable.value, layout));
    return failure == 0 ? Visit::go_on : Visit::stop;
  });
  const char end = static_cast<char>(kEndOfFileByte);
  write(std::string_view(&end, 1));
  return failure;
}

void save(core::Services& core, VariableStore& store, const SaveRequest& request,
          const core::ValueList& args) {
  std::string completed =
      completed_file_name(request.file_name, core::file_name_options(core.settings));
  std::optional<platform::File> file = create_to_save(core, completed, args);
  if (!file) return;
  std::uint16_t failure = write_records(store, request, *file, core.unrecoverable);
  if (failure == 0) failure = file->flush();
  if (std::uint16_t closed = file->close(); failure == 0) failure = closed;
  if (failure != 0) {
    core.errors.raise_base_os(core::kWriteError, kSaveCreateSubcode, completed, failure,
                              core::flag_can_default, args);
  }
}

}  // namespace

core::Value restore_memory_file(core::Services& core, VariableStore& store,
                                const RestoreRequest& request) {
  return restore(core, store, request,
                 {core::Value::text(request.file_name), core::Value::logical(request.additive)});
}

void save_memory_file(core::Services& core, VariableStore& store, const SaveRequest& request) {
  save(core, store, request,
       {core::Value::text(request.file_name), core::Value::text(request.mask),
        core::Value::logical(request.include)});
}

void save_memory_file(core::Services& core, VariableStore& store, const SaveRequest& request,
                      platform::File& file) {
  if (std::uint16_t failure = write_records(store, request, file, core.unrecoverable)) {
    core.errors.raise_base_os(
        core::kWriteError, kSaveCreateSubcode, request.file_name, failure, core::flag_can_default,
        {core::Value::text(request.file_name), core::Value::text(request.mask),
         core::Value::logical(request.include)});
  }
}

core::Value restore_memory_file(core::Services& core, VariableStore& store,
                                const core::Value& file_name, const core::Value& additive,
                                const core::Value& long_names, const core::Value& mask,
                                const core::Value& include) {
  if (!file_name.is_text() || !additive.is_logical()) {
    core.errors.raise_base(core::kArgumentError, kRestoreArgumentSubcode, kRestoreOperation,
                           {file_name, additive});
    return core::Value();
  }
  RestoreRequest request(file_name.as_text());
  request.additive = additive.as_logical();
  request.long_names = flag_or(long_names, false);
  request.mask = mask.is_text() ? mask.as_text() : kDefaultMask;
  request.include = flag_or(include, true);
  return restore(core, store, request, {file_name, additive});
}

void save_memory_file(core::Services& core, VariableStore& store, const core::Value& file_name,
                      const core::Value& mask, const core::Value& include,
                      const core::Value& long_names) {
  if (!file_name.is_text() || !mask.is_text() || !include.is_logical()) {
    core.errors.raise_base(core::kArgumentError, kSaveArgumentSubcode, kSaveOperation,
                           {file_name, mask, include});
    return;
  }
  SaveRequest request(file_name.as_text());
  request.mask = mask.as_text();
  request.include = include.as_logical();
  request.long_names = flag_or(long_names, false);
  save(core, store, request, {file_name, mask, include});
}

}  // namespace variables
