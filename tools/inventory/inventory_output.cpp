#include "tools/inventory/inventory_output.h"

#include <array>
#include <cstdio>

#include <nlohmann/json.hpp>

#include "platform/terminal_charset.h"
#include "tools/inventory/delimited_line.h"

namespace tools {
namespace {

using Json = nlohmann::ordered_json;

constexpr const char* kNoFile = "-";
constexpr int kCompact = -1;

constexpr std::array<const char*, 10> kFieldNames = {
    "directory", "control_file", "numemp", "companies",    "company_name",
    "copy_id",   "disk_number",  "users",  "report_fails", "error"};

// The fields as the separated values show them: texts in `form`, their
// controls escaped in `style`; a missing one empty.
std::vector<std::string> shown_fields(const InstallationInfo& info, TextForm form,
                                      EscapeStyle style) {
  const bool read = !info.error;
  const auto text = [&](const std::optional<std::string>& value) {
    return read && value ? shown_text(*value, form, style) : std::string();
  };
  return {shown_name(info.directory, form, style),
          info.control_file ? shown_name(*info.control_file, form, style) : std::string(),
          text(info.numemp),
          read ? std::to_string(info.companies) : std::string(),
          text(info.company_name),
          text(info.copy_id),
          text(info.disk_number),
          text(info.users),
          info.report_fails ? shown_name(*info.report_fails, form, style) : std::string(),
          info.error ? shown_text(*info.error, TextForm::bytes, style) : std::string()};
}

// Texts read from the installation's files are code page 850.
Json from_cp850(const std::string& text) { return platform::cp850_to_utf8(text); }

// Names from the file system and texts of this command are taken as they
// are; bytes that are not UTF-8 become U+FFFD when the line is written.
Json as_given_or_null(const std::optional<std::string>& text) {
  return text ? Json(*text) : Json(nullptr);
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
  bool read = !info.error;
  Json line;
  line["directory"] = info.directory;
  line["control_file"] = as_given_or_null(info.control_file);
  line["numemp"] = read ? from_cp850(info.numemp) : Json(nullptr);
  line["companies"] = read ? Json(info.companies) : Json(nullptr);
  line["company_name"] = read ? from_cp850(info.company_name) : Json(nullptr);
  line["copy_id"] = read ? from_cp850(info.copy_id) : Json(nullptr);
  line["disk_number"] = read ? from_cp850(info.disk_number) : Json(nullptr);
  line["users"] = read && info.users ? from_cp850(*info.users) : Json(nullptr);
  line["report_fails"] = as_given_or_null(info.report_fails);
  line["error"] = as_given_or_null(info.error);
  return without_controls(line.dump(kCompact, ' ', false, Json::error_handler_t::replace));
}

}  // namespace

std::optional<InventoryForm> inventory_form_named(std::string_view name) {
  if (name == "table") return InventoryForm::table;
  if (name == "tsv") return InventoryForm::tsv;
  if (name == "csv") return InventoryForm::csv;
  if (name == "json") return InventoryForm::json;
  return std::nullopt;
}

std::vector<AlignedTable::Column> inventory_columns() {
  return {{"DIRECTORY"},    {"CONTROL FILE"}, {"NUMEMP"}, {"COMPANIES", true},
          {"COMPANY NAME"}, {"COPY ID"},      {"DISK NUMBER"},
          {"USERS"},        {"REPORT FAILS", false, true}};
}

std::vector<std::string> inventory_row(const InstallationInfo& info, TextForm form) {
  std::vector<std::string> cells{shown_name(info.directory, form),
                                 shown_name(info.control_file.value_or(kNoFile), form)};
  if (info.error) {
    std::string error = "error: " + shown_text(*info.error, TextForm::bytes);
    if (info.report_fails) error += "; report fails: " + shown_name(*info.report_fails, form);
    cells.push_back(error);
    return cells;
  }
  cells.push_back(shown_text(info.numemp, form));
  cells.push_back(std::to_string(info.companies));
  cells.push_back(shown_text(info.company_name, form));
  cells.push_back(shown_text(info.copy_id, form));
  cells.push_back(shown_text(info.disk_number, form));
  cells.push_back(info.users ? shown_text(*info.users, form) : "");
  cells.push_back(info.report_fails ? shown_name(*info.report_fails, form) : "");
  return cells;
}

std::string inventory_headings(InventoryForm shape) {
  const std::vector<std::string> names(kFieldNames.begin(), kFieldNames.end());
  return shape == InventoryForm::csv ? csv_line(names) : tsv_line(names);
}

std::string inventory_line(const InstallationInfo& info, InventoryForm shape, TextForm form) {
  if (shape == InventoryForm::json) return json_line(info);
  const bool tsv = shape == InventoryForm::tsv;
  const std::vector<std::string> fields =
      shown_fields(info, form, tsv ? EscapeStyle::tab_separated : EscapeStyle::hex);
  return tsv ? tsv_line(fields) : csv_line(fields);
}

}  // namespace tools
