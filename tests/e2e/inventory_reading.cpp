/*
 * Brings the printed text of the report and the JSON line of the inventory into one form, a
 * Reading, so that tests can compare the two directly. The report's text is split into lines and
 * searched for known labels and for its error or "not found" line; the JSON gives the same names
 * from its members. A small checker also holds a JSON line against the schema kept in the source
 * tree.
 */
#include "e2e/inventory_reading.h"

#include <algorithm>
#include <regex>

#include "support/test_support.h"

namespace e2e {

using testing_support::ProcessRun;

namespace {

std::string trimmed(const std::string& text) {
  const auto first = text.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// An error outranks a "not found" line, so the whole output is searched for errors first.
std::optional<std::string> report_line(const ProcessRun& run) {
  const std::vector<std::string> out = lines_of(run.out);
  // The message stands two lines above its "Error at" line; starting at 2 keeps i - 2 from
  // wrapping below zero.
  for (std::size_t i = 2; i < out.size(); ++i) {
    if (out[i].starts_with("Error at ...:")) return trimmed(out[i - 2]);
  }
  for (const std::string& line : lines_of(run.err)) {
    if (line.starts_with("Unrecoverable error")) return trimmed(line);
  }
  for (const std::string& line : out) {
    if (line.ends_with("encontrado")) return trimmed(line);
  }
  return std::nullopt;
}

}  // namespace

std::ostream& operator<<(std::ostream& out, const Reading& r) {
  // An absent message prints as null without quotes, which tells it from a message of that text.
  out << "{exit: " << r.exit << ", says: " << (r.says ? "\"" + *r.says + "\"" : "null");
  for (const auto& [name, value] : r.values) out << ", " << name << ": \"" << value << "\"";
  return out << "}";
}

std::string error_code(const std::string& text) {
  static const std::regex code("Error [A-Z]+/[0-9]+|Unrecoverable error [0-9]+");
  std::smatch found;
  // A text without a code comes back whole after "unknown: ", so a failed comparison shows what
  // was said.
  return std::regex_search(text, found, code) ? found.str() : "unknown: " + text;
}

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  // A last line without a newline still counts, and a final newline adds no empty line: "a\r\nb\n"
  // gives "a" and "b".
  for (std::size_t start = 0, end; start < text.size(); start = end + 1) {
    end = std::min(text.find('\n', start), text.size());
    std::string line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

Reading from_report(const ProcessRun& run) {
  Reading r;
  r.exit = run.exit_code;
  r.says = report_line(run);
  // The colon keeps the first label from matching the second one's line. Values keep their blanks,
  // so the blank that ends "Copia: " belongs to the label.
  static const std::vector<std::pair<std::string, std::string>> kLabels = {
      {"Numero de Empresas:", "numemp"},   {"Numero de Empresas cadastradas:", "companies"},
      {"Empresa:", "company_name"},        {"Copia: ", "copy_id"},
      {"Numero do HD:", "disk_number"},    {"Numero de Uus\u00E1rio:", "users"}};
  for (const std::string& line : lines_of(run.out)) {
    for (const auto& [label, name] : kLabels) {
      if (!line.starts_with(label)) continue;
      std::string value = line.substr(label.size());
      // Only the count loses its leading blanks, as the inventory's number becomes text without
      // padding.
      if (name == "companies") value.erase(0, value.find_first_not_of(' '));
      // The error's question, asked where the cursor stands, may follow
      // the last value on its row, or a label whose value never came.
      if (r.says && value.find(*r.says) != std::string::npos) {
        value.erase(value.find(*r.says));
        // No entry is made here, just as from_inventory makes none for a null.
        if (value.empty()) continue;
      }
      r.values[name] = value;
    }
  }
  return r;
}

Reading from_inventory(const nlohmann::json& line) {
  Reading r;
  // -1 stands for a report whose exit status the inventory gives as null.
  r.exit = line["report_exit"].is_null() ? -1 : line["report_exit"].get<int>();
  if (!line["report_says"].is_null()) r.says = line["report_says"].get<std::string>();
  for (const char* name :
       {"numemp", "companies", "company_name", "copy_id", "disk_number", "users"}) {
    // The line is const, so its operator[] needs every one of these names present, if only as
    // null.
    const nlohmann::json& value = line[name];
    if (value.is_number()) r.values[name] = std::to_string(value.get<long long>());
    if (value.is_string()) r.values[name] = value.get<std::string>();
  }
  return r;
}

Reading from_inventory(const ProcessRun& run) {
  // The parser refuses text after the first value, so the run must have printed a single line.
  return from_inventory(nlohmann::json::parse(run.out));
}

nlohmann::json inventory_schema() {
  return nlohmann::json::parse(
      testing_support::read_file(QM_SOURCE_DIR "/schema/inventory-line.schema.json"));
}

namespace {

bool has_type(const nlohmann::json& value, const std::string& type) {
  if (type == "null") return value.is_null();
  if (type == "string") return value.is_string();
  // A number written with a fraction, such as 2.0, is no integer here.
  if (type == "integer") return value.is_number_integer();
  if (type == "number") return value.is_number();
  if (type == "boolean") return value.is_boolean();
  if (type == "object") return value.is_object();
  if (type == "array") return value.is_array();
  return false;
}

// Checks types, required names, properties and additionalProperties, and goes down into nested
// objects but not into array elements. The path grows on the way, as in "line.users".
void check(const nlohmann::json& schema, const nlohmann::json& value, const std::string& where,
           std::vector<std::string>& violations) {
  if (schema.contains("type")) {
    const nlohmann::json& types = schema["type"];
    // A type may be one name or a list of them, such as ["string", "null"], where one match is
    // enough.
    const bool one_of = types.is_array() ? std::any_of(types.begin(), types.end(),
                                                       [&](const nlohmann::json& type) {
                                                         return has_type(value, type);
                                                       })
                                         : has_type(value, types);
    if (!one_of) violations.push_back(where + ": not of type " + types.dump());
  }
  if (!value.is_object()) return;
  for (const auto& name : schema.value("required", nlohmann::json::array())) {
    if (!value.contains(name.get<std::string>())) {
      violations.push_back(where + ": " + name.get<std::string>() + " missing");
    }
  }
  // A schema without properties counts as one with none, and extra members pass unless
  // additionalProperties is false.
  const nlohmann::json properties = schema.value("properties", nlohmann::json::object());
  for (const auto& [name, member] : value.items()) {
    if (properties.contains(name)) {
      check(properties[name], member, where + "." + name, violations);
    } else if (schema.value("additionalProperties", true) == false) {
      violations.push_back(where + ": " + name + " not allowed");
    }
  }
}

}  // namespace

std::vector<std::string> schema_violations(const nlohmann::json& schema,
                                           const nlohmann::json& value) {
  // Violations are gathered rather than stopping at the first; an empty list means that none was
  // found.
  std::vector<std::string> violations;
  check(schema, value, "line", violations);
  return violations;
}

}  // namespace e2e
