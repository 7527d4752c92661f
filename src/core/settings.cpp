/*
 * Looks up setting rows by number and keeps the current values in an array indexed by that same
 * number. The constructor fills the array from the rows; put() marks each number it stores, so
 * restore_defaults() rewrites just those. An output file holds one open file at a time and drops
 * writes while closed.
 */
#include "core/settings.h"

#include <algorithm>
#include <utility>

namespace core {
namespace {

// Equal neighbours fail too, so no number can have two rows.
constexpr bool in_number_order(std::span<const SettingDefinition> rows) {
  for (std::size_t i = 1; i < rows.size(); ++i) {
    if (rows[i - 1].number >= rows[i].number) return false;
  }
  return true;
}
static_assert(in_number_order(setting_rows::kAll), "find_setting searches by number");
// The rows ascend, so the last number bounds them all and each fits as an index into values_.
static_assert(setting_rows::kAll[std::size(setting_rows::kAll) - 1].number < setting::kNumberLimit);

Value initial_value(const SettingDefault& initial) {
  switch (initial.type) {
    case SettingDefault::Type::logical: return Value::logical(initial.number != 0);
    case SettingDefault::Type::number: return Value::whole(initial.number);
    case SettingDefault::Type::text: return Value::text(initial.text);
    case SettingDefault::Type::nil: break;
  }
  return Value();
}

}  // namespace

// For 112 the search stops at row 200, the first not below it; the numbers differ, so the result
// is null.
const SettingDefinition* find_setting(int number) {
  auto rows = setting_definitions();
  auto it = std::lower_bound(rows.begin(), rows.end(), number,
                             [](const SettingDefinition& d, int n) { return d.number < n; });
  if (it == rows.end() || it->number != number) return nullptr;
  return &*it;
}

bool OutputFile::open(const platform::Directory& directory, const std::string& name,
                      bool append) {
  // The old file is closed without a mark, even when the new one then fails to open.
  close();
  platform::OpenResult opened = append ? platform::open_file_to_append(directory, name)
                                       : platform::create_file(directory, name);
  open_error_ = opened.os_error;
  if (!opened.ok()) return false;
  file_ = std::move(opened.file);
  name_ = name;
  return true;
}

void OutputFile::close(bool write_eof_mark) {
  if (!file_.is_open()) return;
  constexpr char kEndOfFileMark = 0x1A;
  if (write_eof_mark) file_.write(&kEndOfFileMark, 1);
  file_.close();
  name_.clear();
}

void OutputFile::write(const char* bytes, std::size_t length) {
  if (file_.is_open() && length > 0) file_.write(bytes, length);
}

Settings::Settings() {
  for (const SettingDefinition& row : setting_definitions())
    values_[static_cast<std::size_t>(row.number)] = initial_value(row.initial);
}

void Settings::put(int number, Value value) {
  // An unknown number is dropped, which also keeps the index below in range.
  if (find_setting(number) == nullptr) return;
  values_[static_cast<std::size_t>(number)] = std::move(value);
  changed_.set(static_cast<std::size_t>(number));
}

std::int64_t Settings::number(int number) const {
  const Value& v = get(number);
  return v.is_number() ? v.as_truncated() : 0;
}

std::string Settings::text(int number) const {
  const Value& v = get(number);
  return v.is_text() ? v.as_text() : std::string();
}

void Settings::close_output_files() {
  bool eof_mark = logical(setting::eof_mark);
  alternate_file_.close(eof_mark);
  extra_file_.close(eof_mark);
  // The printer file gets no mark, whatever the setting says.
  printer_file_.close();
}

void Settings::restore_defaults() {
  // Must precede the reset: closing reads the end-of-file setting as the program left it.
  close_output_files();
  if (changed_.any()) {
    for (const SettingDefinition& row : setting_definitions()) {
      const auto number = static_cast<std::size_t>(row.number);
      if (changed_.test(number)) values_[number] = initial_value(row.initial);
    }
    changed_.reset();
  }
  // These two lie outside values_, so changed_ does not cover them.
  century_ = false;
  errorlog_append_ = false;
}

}  // namespace core
