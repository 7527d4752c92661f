/*
 * Holds the one table that says which fields an installation's row has, and derives the JSON
 * Schema of a row from it. Each entry joins a field's name, description and kind to a function
 * that takes its value out of an InstallationInfo, with hints for the aligned table beside them.
 * inventory_fields() lends the table to its callers, and inventory_json_schema() walks the same
 * table, so the schema's names, order and types follow from the entries. The small helpers turn
 * texts and numbers into a FieldValue, where a default-made one stands for a missing value.
 */
#include "tools/inventory/inventory_fields.h"

#include <algorithm>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/terminal_charset.h"

namespace tools {
namespace {

// The leading true marks the value as present, so an empty text still counts as given and differs
// from a missing one.
FieldValue given(const std::string& text) { return {true, text}; }

// Only an empty optional becomes a missing value; *text is a plain string and so goes to the
// overload above.
FieldValue given(const std::optional<std::string>& text) {
  return text ? given(*text) : FieldValue{};
}

template <class Number>
FieldValue number(const std::optional<Number>& value) {
  // The optional is tested, not the number in it, so a report_exit of 0 is a value and not a gap.
  // The text stays empty and the number takes the third place.
  return value ? FieldValue{true, {}, *value} : FieldValue{};
}

// Takes one sequence at a time off the front; an empty text passes.
bool is_utf8(std::string_view bytes) {
  while (!bytes.empty()) {
    const platform::Utf8Sequence sequence = platform::first_utf8_sequence(bytes);
    if (sequence.state != platform::Utf8Sequence::State::character) return false;
    // The loop ends only because a character's length is at least one byte.
    bytes.remove_prefix(sequence.length);
  }
  return true;
}

// RFC 4648 base64, with its padding.
std::string base64(std::string_view bytes) {
  static constexpr char kDigits[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  // Each turn packs up to three bytes into 24 bits and writes four digits of six bits. A lone last
  // byte 0xE7 gives the group 0xE70000, whose first digits are 57 and 48: "5w==".
  for (std::size_t i = 0; i < bytes.size(); i += 3) {
    const std::size_t taken = std::min<std::size_t>(3, bytes.size() - i);
    std::uint32_t group = 0;
    for (std::size_t k = 0; k < 3; ++k) {
      // Without the cast a byte above 0x7F could be negative where char is signed, and its sign
      // bits would spoil the bytes already in the group. Places past the end are filled with zero
      // bits.
      group = group << 8 | (k < taken ? static_cast<unsigned char>(bytes[i + k]) : 0U);
    }
    for (std::size_t k = 0; k < 4; ++k) {
      // One byte needs two digits and two bytes need three, hence k <= taken; the rest is padding.
      out += k <= taken ? kDigits[group >> (18 - 6 * k) & 0x3F] : '=';
    }
  }
  return out;
}

// A name that is not UTF-8 shows its invalid bytes as U+FFFD in JSON,
// which several names share: its bytes are given beside it, so that a
// script finds the directory again. Missing for a UTF-8 name, which JSON
// gives exactly.
FieldValue bytes_unless_utf8(const std::string& name) {
  return is_utf8(name) ? FieldValue{} : given(base64(name));
}

constexpr int kIndent = 2;

// The order of the entries is the order of the schema's properties. An entry marked always gets no
// "null" among its types, so its read must give a value for every installation, failed ones too.
// The designated initializers must keep the order in which InventoryField declares its members;
// those not named take their defaults.
const InventoryField kFields[] = {
    {.name = "directory",
     .description = "the directory as given or found",
     .kind = FieldKind::name,
     .read = [](const InstallationInfo& i) { return given(i.directory); },
     .always = true,
     .heading = "DIRECTORY",
     .fit = ColumnFit::path},
    {.name = "directory_bytes",
     .description = "the directory's name in base64 (RFC 4648) when it is not UTF-8, which "
                    "directory then shows with U+FFFD; null when directory is the name exactly",
     .kind = FieldKind::message,
     .read = [](const InstallationInfo& i) { return bytes_unless_utf8(i.directory); }},
    {.name = "control_file",
     .description = "the control file read, its name as it is on disk",
     .kind = FieldKind::name,
     .read = [](const InstallationInfo& i) { return given(i.control_file); },
     .heading = "CONTROL FILE",
     .missing = "-",
     .left_out = 1},
    {.name = "numemp",
     .description = "NUMEMP, the number of companies the installation is set up for, as the "
                    "report shows it: a number when it is digits, else the text",
     .kind = FieldKind::count,
     .read = [](const InstallationInfo& i) { return given(i.numemp); },
     .heading = "NUMEMP",
     .fit = ColumnFit::kept,
     .left_out = 3},
    {.name = "companies",
     .description = "the records of the companies table, deleted ones included",
     .kind = FieldKind::integer,
     .read = [](const InstallationInfo& i) { return number(i.companies); },
     .heading = "COMPANIES",
     .fit = ColumnFit::number,
     .left_out = 4},
    {.name = "company_name",
     .description = "NOMEMP1001, unscrambled",
     .kind = FieldKind::cp850,
     .read = [](const InstallationInfo& i) { return given(i.company_name); },
     .heading = "COMPANY NAME",
     .left_out = 5},
    {.name = "copy_id",
     .description = "NVERSAO1",
     .kind = FieldKind::cp850,
     .read = [](const InstallationInfo& i) { return given(i.copy_id); },
     .heading = "COPY ID",
     .fit = ColumnFit::kept},
    {.name = "disk_number",
     .description = "NO_HD, unscrambled",
     .kind = FieldKind::cp850,
     .read = [](const InstallationInfo& i) { return given(i.disk_number); },
     .heading = "DISK NUMBER",
     .fit = ColumnFit::kept},
    {.name = "users",
     .description = "NO_US1, unscrambled: a number when it is digits, else the text; null "
                    "when the control file lacks it",
     .kind = FieldKind::count,
     .read = [](const InstallationInfo& i) { return given(i.users); },
     .heading = "USERS",
     .fit = ColumnFit::kept,
     .left_out = 2},
    {.name = "outcome",
     .description = "what the report comes to: ok, not found (it says a file is not found), "
                    "fails (it stops with an error), unknown (the directory could not be read)",
     .kind = FieldKind::message,
     .read = [](const InstallationInfo& i) { return given(std::string(outcome_name(i.outcome()))); },
     .always = true,
     .heading = "OUTCOME",
     .fit = ColumnFit::kept},
    {.name = "report_exit",
     .description = "the report's exit status, 0 or 1; null when the outcome is unknown",
     .kind = FieldKind::integer,
     .read = [](const InstallationInfo& i) { return number(i.report_exit); }},
    {.name = "report_says",
     .description = "the report's own line, without blanks around it: its error line, else "
                    "its line of a file not found; null when it has none",
     .kind = FieldKind::cp850,
     .read = [](const InstallationInfo& i) { return given(i.report_says); }},
    {.name = "cause",
     .description = "why the outcome is not ok, in plain words; null when it is ok",
     .kind = FieldKind::message,
     .read = [](const InstallationInfo& i) { return given(i.cause); },
     .heading = "CAUSE",
     .only_when_used = true,
     .left_out = 6},
};

// The JSON types of a field's value.
nlohmann::ordered_json json_types(const InventoryField& field) {
  using Json = nlohmann::ordered_json;
  Json types = Json::array();
  // A count may be digits or other text, so it gets both "integer" and "string": users comes to
  // integer, string and null, companies to integer and null.
  if (field.kind == FieldKind::integer || field.kind == FieldKind::count) types.push_back("integer");
  if (field.kind != FieldKind::integer) types.push_back("string");
  if (!field.always) types.push_back("null");
  // A single type is given as a plain string, as for directory, and several as an array; JSON
  // Schema takes both for "type".
  return types.size() == 1 ? types[0] : types;
}

}  // namespace

// The span points into a constant array that lives as long as the program, so a caller may keep
// it.
std::span<const InventoryField> inventory_fields() { return kFields; }

std::string inventory_json_schema() {
  using Json = nlohmann::ordered_json;
  // ordered_json keeps keys in the order they are inserted; the plain json type would sort them by
  // name.
  Json properties = Json::object();
  Json required = Json::array();
  for (const InventoryField& field : kFields) {
    properties[field.name] = {{"description", field.description}, {"type", json_types(field)}};
    // Every field is required, also one that can be missing: its key must then be there with null.
    required.push_back(field.name);
  }
  const Json schema = {{"$schema", "https://json-schema.org/draft/2020-12/schema"},
                       {"title", "quillmark-control inventory --json: one line"},
                       {"type", "object"},
                       {"properties", properties},
                       {"required", required},
                       {"additionalProperties", false}};
  // dump throws on a string that is not valid UTF-8, so the names and descriptions in kFields must
  // be UTF-8. It ends without a line feed, which is added here.
  return schema.dump(kIndent) + "\n";
}

}  // namespace tools
