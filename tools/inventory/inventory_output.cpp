#include "tools/inventory/inventory_output.h"

#include <nlohmann/json.hpp>

#include "platform/terminal_charset.h"

namespace tools {
namespace {

using Json = nlohmann::ordered_json;

constexpr const char* kNoFile = "-";
constexpr int kCompact = -1;

// Texts read from the installation's files are code page 850.
Json from_cp850(const std::string& text) { return platform::cp850_to_utf8(text); }

// Names from the file system and texts of this command are taken as they
// are; bytes that are not UTF-8 become U+FFFD when the line is written.
Json as_given_or_null(const std::optional<std::string>& text) {
  return text ? Json(*text) : Json(nullptr);
}

}  // namespace

std::vector<AlignedTable::Column> inventory_columns() {
  return {{"DIRECTORY"}, {"CONTROL FILE"}, {"NUMEMP"}, {"COMPANIES", true}, {"COMPANY NAME"},
          {"COPY ID"},   {"DISK NUMBER"},  {"USERS"}};
}

std::vector<std::string> inventory_row(const InstallationInfo& info, TextForm form) {
  std::vector<std::string> cells{shown_text(info.directory, TextForm::bytes),
                                 shown_text(info.control_file.value_or(kNoFile), TextForm::bytes)};
  if (info.error) {
    cells.push_back("error: " + shown_text(*info.error, TextForm::bytes));
    return cells;
  }
  cells.push_back(shown_text(info.numemp, form));
  cells.push_back(std::to_string(info.companies));
  cells.push_back(shown_text(info.company_name, form));
  cells.push_back(shown_text(info.copy_id, form));
  cells.push_back(shown_text(info.disk_number, form));
  cells.push_back(info.users ? shown_text(*info.users, form) : "");
  return cells;
}

std::string inventory_json(const InstallationInfo& info) {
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
  line["error"] = as_given_or_null(info.error);
  return line.dump(kCompact, ' ', false, Json::error_handler_t::replace);
}

}  // namespace tools
