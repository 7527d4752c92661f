// The inventory's fields, in the order every format writes them: the one
// list that the table, the tab- and comma-separated values, the JSON lines
// and the JSON Schema of those lines are all made from. A field is added
// here and nowhere else; the manual's list of fields is held to this one
// by a test.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "tools/inventory/aligned_table.h"
#include "tools/inventory/installation.h"

namespace tools {

// What a field holds, which tells how each format writes it.
enum class FieldKind {
  name,     // a name from the file system, its bytes as they are
  cp850,    // a text read from the installation's files, in code page 850
  message,  // a text of the inventory's own (a reason, an error)
  integer,
  // A text the report shows as a count, in code page 850: in JSON a whole
  // number where it is one (digits, blanks around them allowed, at most
  // 15 digits), else the text.
  count,
};

// One installation's value of a field; `present` false where it is
// missing (an empty cell, or null in JSON).
struct FieldValue {
  bool present = false;
  std::string text;          // the kinds but integer
  std::int64_t integer = 0;  // FieldKind::integer
};

struct InventoryField {
  const char* name;         // the name in the header line and in JSON
  const char* description;  // what it is, for the JSON Schema
  FieldKind kind;
  FieldValue (*read)(const InstallationInfo& info);
  bool always = false;  // never missing
  // Its column in the table; a field without a heading has none.
  const char* heading = nullptr;
  ColumnFit fit = ColumnFit::text;
  bool only_when_used = false;  // the column is left out when every row leaves it empty
  const char* missing = "";     // shown in the column where the value is missing
  // Where a line cannot hold every column, the columns are left out in
  // this order, lowest first; 0 is never left out.
  int left_out = 0;
};

// Every field, in order.
std::span<const InventoryField> inventory_fields();

// The JSON Schema of one line of the json format.
std::string inventory_json_schema();

}  // namespace tools
