#include "tools/inventory/inventory_fields.h"

#include <nlohmann/json.hpp>

namespace tools {
namespace {

FieldValue given(const std::string& text) { return {true, text}; }

FieldValue given(const std::optional<std::string>& text) {
  return text ? given(*text) : FieldValue{};
}

// A value that only an installation read whole has.
template <class Value>
FieldValue once_read(const InstallationInfo& info, const Value& value) {
  return info.error ? FieldValue{} : given(value);
}

constexpr int kIndent = 2;

const InventoryField kFields[] = {
    {.name = "directory",
     .description = "the directory as given or found",
     .kind = FieldKind::name,
     .read = [](const InstallationInfo& i) { return given(i.directory); },
     .always = true,
     .heading = "DIRECTORY",
     .fit = ColumnFit::path,
     .in_broken_row = true},
    {.name = "control_file",
     .description = "the control file read, its name as it is on disk",
     .kind = FieldKind::name,
     .read = [](const InstallationInfo& i) { return given(i.control_file); },
     .heading = "CONTROL FILE",
     .missing = "-",
     .left_out = 1,
     .in_broken_row = true},
    {.name = "numemp",
     .description = "NUMEMP, the number of companies the installation is set up for",
     .kind = FieldKind::cp850,
     .read = [](const InstallationInfo& i) { return once_read(i, i.numemp); },
     .heading = "NUMEMP",
     .fit = ColumnFit::kept,
     .left_out = 3},
    {.name = "companies",
     .description = "the records of the companies table, deleted ones included",
     .kind = FieldKind::integer,
     .read = [](const InstallationInfo& i) {
       return i.error ? FieldValue{} : FieldValue{true, {}, i.companies};
     },
     .heading = "COMPANIES",
     .fit = ColumnFit::number,
     .left_out = 4},
    {.name = "company_name",
     .description = "NOMEMP1001, unscrambled",
     .kind = FieldKind::cp850,
     .read = [](const InstallationInfo& i) { return once_read(i, i.company_name); },
     .heading = "COMPANY NAME",
     .left_out = 5},
    {.name = "copy_id",
     .description = "NVERSAO1",
     .kind = FieldKind::cp850,
     .read = [](const InstallationInfo& i) { return once_read(i, i.copy_id); },
     .heading = "COPY ID",
     .fit = ColumnFit::kept},
    {.name = "disk_number",
     .description = "NO_HD, unscrambled",
     .kind = FieldKind::cp850,
     .read = [](const InstallationInfo& i) { return once_read(i, i.disk_number); },
     .heading = "DISK NUMBER",
     .fit = ColumnFit::kept},
    {.name = "users",
     .description = "NO_US1, unscrambled; missing when the control file lacks it",
     .kind = FieldKind::cp850,
     .read = [](const InstallationInfo& i) { return once_read(i, i.users); },
     .heading = "USERS",
     .fit = ColumnFit::kept,
     .left_out = 2},
    {.name = "report_fails",
     .description = "why the report stops where the inventory reads on: the companies table "
                    "cannot be opened for writing",
     .kind = FieldKind::message,
     .read = [](const InstallationInfo& i) { return given(i.report_fails); },
     .heading = "REPORT FAILS",
     .only_when_used = true,
     .left_out = 6},
    {.name = "error",
     .description = "why the installation could not be read",
     .kind = FieldKind::message,
     .read = [](const InstallationInfo& i) { return given(i.error); }},
};

}  // namespace

std::span<const InventoryField> inventory_fields() { return kFields; }

std::string inventory_json_schema() {
  using Json = nlohmann::ordered_json;
  Json properties = Json::object();
  Json required = Json::array();
  for (const InventoryField& field : kFields) {
    const char* type = field.kind == FieldKind::integer ? "integer" : "string";
    properties[field.name] = {{"description", field.description},
                              {"type", field.always ? Json(type) : Json::array({type, "null"})}};
    required.push_back(field.name);
  }
  const Json schema = {{"$schema", "https://json-schema.org/draft/2020-12/schema"},
                       {"title", "quillmark-control inventory --json: one line"},
                       {"type", "object"},
                       {"properties", properties},
                       {"required", required},
                       {"additionalProperties", false}};
  return schema.dump(kIndent) + "\n";
}

}  // namespace tools
