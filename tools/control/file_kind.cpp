#include "tools/control/file_kind.h"

#include "tools/control/control_file.h"
#include "tools/shared/runtime_services.h"
#include "tools/shared/tool_failure.h"

namespace tools {
namespace {

using core::Value;

constexpr const char* kAlias = "LISTED";

// The records of the table when the runtime opens the file as one.
std::optional<std::uint32_t> table_records(const std::string& path) {
  RuntimeServices s;
  try {
    tables::TableToOpen table(path);
    table.alias = kAlias;
    table.shared = true;
    table.read_only = true;
    bool opened = s.work_areas.open_table(table);
    if (opened) return s.work_areas.record_count();
  } catch (const RuntimeFailure&) {
    // Not a table the runtime opens.
  }
  return std::nullopt;
}

// True when the file reads whole, with at least one record, in the layout.
bool reads_in_layout(const std::string& path, bool long_names) {
  try {
    ControlFileContents contents = read_control_file(path, long_names);
    return !contents.damage && !contents.records.empty();
  } catch (const ToolFailure&) {
    return false;
  }
}

}  // namespace

std::optional<std::string> file_kind_hint(const std::string& path, bool long_names) {
  if (std::optional<std::uint32_t> records = table_records(path)) {
    return "it seems to be a table in the dBASE layout (" + std::to_string(*records) +
           " records), not a memory-variable file; \"quillmark-control inventory DIR\" reads "
           "an installation's companies table as the report does";
  }
  if (reads_in_layout(path, !long_names)) {
    return long_names ? "it reads as a memory-variable file of the short-name layout; "
                        "list it without --long-names"
                      : "it reads as a memory-variable file of the long-name layout; "
                        "list it with --long-names";
  }
  return std::nullopt;
}

}  // namespace tools
