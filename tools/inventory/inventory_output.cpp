#include "tools/inventory/inventory_output.h"

#include <cstdint>
#include <cstdio>

#include <nlohmann/json.hpp>

#include "platform/terminal_charset.h"
#include "tools/inventory/delimited_line.h"
#include "tools/inventory/inventory_fields.h"

namespace tools {
namespace {

using Json = nlohmann::ordered_json;

constexpr int kCompact = -1;

// A field as the table and the separated values show it: texts in
// `encoding`, their controls escaped in `style`; a missing one as
// `missing`.
std::string shown_field(const InventoryField& field, const FieldValue& value,
                        TextEncoding encoding, EscapeStyle style, const char* missing = "") {
  if (!value.present) return missing;
  switch (field.kind) {
    case FieldKind::integer: return std::to_string(value.integer);
    case FieldKind::cp850:
    case FieldKind::count: return shown_text(value.text, encoding, style);
    case FieldKind::name:
    case FieldKind::message: return shown_name(value.text, encoding, style);
  }
  return {};
}

// A text the report shows as a count: a whole number where it is one
// (digits, blanks around them allowed, few enough to be exact in any
// reader of JSON), else the text itself.
Json count_or_text(const std::string& text) {
  constexpr std::size_t kMostDigits = 15;
  const auto first = text.find_first_not_of(' ');
  const auto last = text.find_last_not_of(' ');
  if (first == std::string::npos || last - first >= kMostDigits) {
    return platform::cp850_to_utf8(text);
  }
  std::int64_t number = 0;
  for (std::size_t i = first; i <= last; ++i) {
    const char c = text[i];
    if (c < '0' || c > '9') return platform::cp850_to_utf8(text);
    number = number * 10 + (c - '0');
  }
  return number;
}

// Texts read from the installation's files are code page 850; names from
// the file system and texts of this command are taken as they are, and
// bytes that are not UTF-8 become U+FFFD when the line is written.
Json json_field(const InventoryField& field, const FieldValue& value) {
  if (!value.present) return nullptr;
  switch (field.kind) {
    case FieldKind::integer: return value.integer;
    case FieldKind::cp850: return platform::cp850_to_utf8(value.text);
    case FieldKind::count: return count_or_text(value.text);
    case FieldKind::name:
    case FieldKind::message: return value.text;
  }
  return nullptr;
}

// JSON escapes only the controls below 0x20; DEL and the C1 controls
// (U+0080-U+009F: CSI, NEL) of a name would reach a terminal that shows
// the line as they are. In the UTF-8 of a dumped line they can only stand
// inside a string, where \u00NN says the same.
std::string without_controls(const std::string& line) {
  std::string out;
  out.reserve(line.size());
  for (std::size_t i = 0; i < line.size(); ++i) {
    const auto byte = static_cast<unsigned char>(line[i]);
    const bool c1 = byte == 0xC2 && i + 1 < line.size() &&
                    static_cast<unsigned char>(line[i + 1]) >= 0x80 &&
                    static_cast<unsigned char>(line[i + 1]) <= 0x9F;
    if (byte != 0x7F && !c1) {
      out += line[i];
      continue;
    }
    const unsigned code = c1 ? static_cast<unsigned char>(line[++i]) : byte;
    char escaped[7];
    std::snprintf(escaped, sizeof escaped, "\\u%04x", code);
    out += escaped;
  }
  return out;
}

std::string json_line(const InstallationInfo& info) {
  Json line = Json::object();
  for (const InventoryField& field : inventory_fields()) {
    line[field.name] = json_field(field, field.read(info));
  }
  return without_controls(line.dump(kCompact, ' ', false, Json::error_handler_t::replace));
}

}  // namespace

std::optional<OutputFormat> output_format_named(std::string_view name) {
  if (name == "table") return OutputFormat::table;
  if (name == "tsv") return OutputFormat::tsv;
  if (name == "csv") return OutputFormat::csv;
  if (name == "json") return OutputFormat::json;
  return std::nullopt;
}

std::vector<AlignedTable::Column> inventory_columns() {
  std::vector<AlignedTable::Column> columns;
  for (const InventoryField& field : inventory_fields()) {
    if (field.heading == nullptr) continue;
    columns.push_back({field.heading, field.fit, field.only_when_used, field.left_out});
  }
  return columns;
}

std::vector<std::string> inventory_row(const InstallationInfo& info, TextEncoding encoding) {
  std::vector<std::string> cells;
  for (const InventoryField& field : inventory_fields()) {
    if (field.heading == nullptr) continue;
    cells.push_back(
        shown_field(field, field.read(info), encoding, EscapeStyle::hex, field.missing));
  }
  return cells;
}

std::string inventory_headings(OutputFormat format) {
  std::vector<std::string> names;
  for (const InventoryField& field : inventory_fields()) names.emplace_back(field.name);
  return format == OutputFormat::csv ? csv_line(names) : tsv_line(names);
}

std::string inventory_line(const InstallationInfo& info, OutputFormat format,
                           TextEncoding encoding, bool to_terminal) {
  if (format == OutputFormat::json) return json_line(info);
  std::vector<std::string> fields;
  if (format == OutputFormat::tsv) {
    for (const InventoryField& field : inventory_fields()) {
      fields.push_back(shown_field(field, field.read(info), encoding, EscapeStyle::tab_separated));
    }
    return tsv_line(fields);
  }
  const EscapeStyle style = to_terminal ? EscapeStyle::hex : EscapeStyle::none;
  for (const InventoryField& field : inventory_fields()) {
    std::string shown = shown_field(field, field.read(info), encoding, style);
    fields.push_back(field.kind == FieldKind::integer ? shown : spreadsheet_text(std::move(shown)));
  }
  return csv_line(fields);
}

}  // namespace tools
