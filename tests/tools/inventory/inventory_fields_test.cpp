// The one list of the inventory's fields against what the user reads of
// them: the manual's list of fields and of the table's headings, the
// help's, and the JSON Schema of a line.
#include "tools/inventory/inventory_fields.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <nlohmann/json.hpp>
#include <regex>
#include <string>
#include <vector>

#include "support/test_support.h"
#include "tools/inventory/inventory_command.h"
#include "tools/inventory/inventory_output.h"

namespace tools {
namespace {

std::string manual() { return testing_support::read_file(QM_SOURCE_DIR "/man/quillmark-control.1"); }

// The part of the manual from the line that holds `from` to the one that
// holds `to`.
std::string manual_between(const std::string& from, const std::string& to) {
  const std::string text = manual();
  const std::size_t start = text.find(from);
  EXPECT_NE(start, std::string::npos) << from;
  return text.substr(start, text.find(to, start) - start);
}

// The headings a part of the manual names, each on a line of its own in
// bold.
std::vector<std::string> headings_in(const std::string& part) {
  std::vector<std::string> headings;
  const std::regex heading(R"re(\n\.BR? (?:"([A-Z ]+)"|([A-Z]+)))re");
  for (std::sregex_iterator i(part.begin(), part.end(), heading), end; i != end; ++i) {
    headings.push_back((*i)[1].matched ? (*i)[1].str() : (*i)[2].str());
  }
  return headings;
}

// The manual lists every field as ".BR name \" (type)\"", in the order the
// formats write them.
TEST(InventoryFields, AreTheManualsFieldsInItsOrderWithTheirTypes) {
  const std::string list = manual_between("The fields, in this order:", "\n.PP");
  std::vector<std::string> listed;
  const std::regex entry(R"re(\n\.BR (\w+) " \((text|integer|integer or text)\)")re");
  for (std::sregex_iterator i(list.begin(), list.end(), entry), end; i != end; ++i) {
    listed.push_back((*i)[1].str() + " " + (*i)[2].str());
  }
  std::vector<std::string> fields;
  for (const InventoryField& field : inventory_fields()) {
    const char* type = field.kind == FieldKind::integer ? "integer"
                       : field.kind == FieldKind::count ? "integer or text"
                                                        : "text";
    fields.push_back(std::string(field.name) + " " + type);
  }
  EXPECT_EQ(listed, fields);
}

TEST(InventoryFields, AreTheTablesColumnsAsTheManualHeadsThem) {
  const std::string part = manual_between("The table's columns are", "\n.SS ");
  const std::vector<std::string> listed = headings_in(part);
  std::vector<std::string> headings;
  for (const AlignedTable::Column& column : inventory_columns()) headings.push_back(column.heading);
  EXPECT_EQ(listed, headings);
}

// The order in which a narrow terminal loses whole columns.
TEST(InventoryFields, LeaveTheTableInTheOrderTheManualGives) {
  const std::string part = manual_between("whole columns are left", ".IP 4.");
  const std::vector<std::string> listed = headings_in(part);
  std::vector<AlignedTable::Column> columns = inventory_columns();
  std::erase_if(columns, [](const AlignedTable::Column& c) { return c.left_out == 0; });
  std::stable_sort(columns.begin(), columns.end(), [](const auto& a, const auto& b) {
    return a.left_out < b.left_out;
  });
  std::vector<std::string> order;
  for (const AlignedTable::Column& column : columns) order.push_back(column.heading);
  EXPECT_EQ(listed, order);
}

TEST(InventoryFields, AreNamedInTheHelpInOrder) {
  std::string names;
  for (const InventoryField& field : inventory_fields()) {
    names += (names.empty() ? "" : ", ") + std::string(field.name);
  }
  std::string help = kInventoryHelp;
  help = std::regex_replace(help, std::regex(R"(\s+)"), " ");
  EXPECT_NE(help.find("The fields: " + names + "."), std::string::npos) << help;
}

// Every member of a JSON line is a property of the schema, of the type the
// line gives it, and nothing else is allowed.
TEST(InventoryFields, MakeTheSchemaOfTheJsonLines) {
  using Json = nlohmann::json;
  const Json schema = Json::parse(inventory_json_schema());
  EXPECT_EQ(schema["additionalProperties"], false);
  InstallationInfo read;
  read.directory = "north/client-001";
  read.control_file = "CONTROLE.OVL";
  read.numemp = "12";
  read.users = "five";
  read.companies = 12;
  read.report_exit = 0;
  InstallationInfo broken;
  broken.directory = "south/client-\xE9";
  broken.cause = "no such directory";
  for (const InstallationInfo& info : {read, broken}) {
    const Json line = Json::parse(inventory_line(info, OutputFormat::json, TextEncoding::utf8));
    EXPECT_EQ(line.size(), schema["required"].size());
    for (const auto& [name, value] : line.items()) {
      SCOPED_TRACE(name);
      ASSERT_TRUE(schema["properties"].contains(name));
      const Json types = schema["properties"][name]["type"];
      const std::string type = value.is_null()              ? "null"
                               : value.is_number_integer() ? "integer"
                                                           : "string";
      // Digits are a number, other text stays text; a name that is not
      // UTF-8 has its bytes given.
      const bool read_whole = info.report_exit.has_value();
      if (name == "numemp") {
        EXPECT_EQ(type, read_whole ? "integer" : "null");
      }
      if (name == "users") {
        EXPECT_EQ(type, read_whole ? "string" : "null");
      }
      if (name == "directory_bytes") {
        EXPECT_EQ(type, read_whole ? "null" : "string");
      }
      EXPECT_TRUE(types == type || (types.is_array() && std::find(types.begin(), types.end(),
                                                                  type) != types.end()))
          << types;
    }
  }
}

// The schema in the tree, which the package ships, is the one the list
// makes; where they differ, the list's is left in the build folder.
TEST(InventoryFields, AreTheSchemaTheTreeShips) {
  const std::string made = inventory_json_schema();
  const std::string shipped =
      testing_support::read_file(QM_SOURCE_DIR "/schema/inventory-line.schema.json");
  if (shipped != made) {
    testing_support::write_file(QM_BINARY_DIR "/inventory-line.schema.json", made);
  }
  EXPECT_EQ(shipped, made) << "made anew: " QM_BINARY_DIR "/inventory-line.schema.json";
}

}  // namespace
}  // namespace tools
