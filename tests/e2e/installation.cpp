/*
 * Makes the files of a test installation on disk: a control file from a list of named values, a
 * table of companies, and a table of given fields. The list passes by value through the helpers
 * that edit it, so a caller's own list stays as it was. The typical installation takes the default
 * list, swaps in the company name and writes both files into one folder.
 */
#include "e2e/installation.h"

#include <cstdio>
#include <filesystem>
#include <stdexcept>

#include "platform/file.h"
#include "support/test_support.h"
#include "tools/companies/companies_table.h"
#include "tools/control/control_values.h"

namespace e2e {

// Bytes above 0x7F are written as hex escapes, which run on while hex digits follow; here an "o"
// and a space end them.
std::vector<tools::Assignment> typical_control_values() {
  return {
      {"NUMEMP", core::Value::text("12")},
      {"NOMEMP1001", core::Value::text("Padaria S\xC6o Jos\x82 Ltda")},
      {"NVERSAO1", core::Value::text("3.05-A")},
      {"NO_HD", core::Value::text("4711-0815")},
      {"NO_US1", core::Value::text("5")},
  };
}

std::vector<tools::Assignment> without(std::vector<tools::Assignment> values,
                                       const std::string& name) {
  std::erase_if(values, [&](const tools::Assignment& a) { return a.name == name; });
  return values;
}

std::vector<tools::Assignment> with(std::vector<tools::Assignment> values, const std::string& name,
                                    const core::Value& value) {
  // Dropping any old entry first leaves the name in the list once, and moves it to the end.
  values = without(std::move(values), name);
  values.push_back({name, value});
  return values;
}

void write_control(const std::string& path, std::vector<tools::Assignment> values) {
  tools::scramble_texts(values);
  tools::write_control_file(tools::WriteRequest{path, std::move(values)});
}

void write_companies(const std::string& path, std::uint32_t count,
                     const std::vector<std::uint32_t>& deleted) {
  tools::CompaniesRequest request;
  request.path = path;
  request.count = count;
  request.deleted = deleted;
  // A fixed date keeps the table from depending on the day of the run.
  request.last_update = {2024, 3, 15};
  tools::write_companies_table(request);
}

void write_table(const std::string& path, const std::vector<tools::FieldSpec>& fields,
                 std::uint32_t count, const std::vector<std::string>& values) {
  platform::OpenResult out = platform::create_file(platform::Directory(), path);
  if (!out.ok()) throw std::runtime_error("cannot create " + path);
  tools::TableShape shape;
  shape.last_update = {2024, 3, 15};
  const std::uint16_t failure = tools::write_table(
      out.file, fields, count, shape,
      [&](std::uint32_t, tools::TableRecord& record) { record.values = values; });
  // The close stands first in the condition, so the file is closed even when the write failed.
  if (out.file.close() != 0 || failure != 0) throw std::runtime_error("cannot write " + path);
}

void write_typical_installation(const std::string& directory, const std::string& company_name) {
  std::filesystem::create_directories(directory);
  write_control(directory + "/CONTROLE.OVL", with(typical_control_values(), "NOMEMP1001",
                                                  core::Value::text(company_name)));
  write_companies(directory + "/FIRMAS.DAT", 2);
}

}  // namespace e2e
