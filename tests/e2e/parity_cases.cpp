/*
 * Builds a table of installations, each a recipe that writes control and companies files into a
 * directory, paired with what the report is expected to say there. A recipe runs only when a
 * MadeCase is constructed from its row: that picks or creates the directory, lets the recipe write
 * into it, and then has another process hold one file if the row names one. Each row fills either
 * the expected failure or the expected count and leaves the other empty, and a new row should keep
 * to that.
 */
#include "e2e/parity_cases.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "e2e/installation.h"

namespace e2e {

using core::Value;
using testing_support::TempDir;

namespace {

// With companies at 0 the table file is still written, which is a different case from having no
// table at all.
void typical(const std::string& d, std::uint32_t companies = 3) {
  write_control(d + "/CONTROLE.OVL", typical_control_values());
  write_companies(d + "/FIRMAS.DAT", companies);
}

// A companies table of three records with the fields given;
// every record holds "7" in a number field and "ABCDEFGH" in a text one.
void table_with_fields(const std::string& d, const std::vector<tools::FieldSpec>& fields) {
  std::vector<std::string> values;
  // One value per field, in the order of the fields. The text is eight letters whatever the spec
  // says, so the NO_US1 field of 4 is handed more than its 4.
  for (const tools::FieldSpec& f : fields) values.push_back(f.type == 'N' ? "7" : "ABCDEFGH");
  write_table(d + "/FIRMAS.DAT", fields, 3, values);
}

// The control file with the type byte of its first record spoilt.
void damaged_control(const std::string& d) {
  typical(d);
  std::string bytes = testing_support::read_file(d + "/CONTROLE.OVL");
  // Only this byte changes and the length stays the same, which keeps this case apart from the
  // control file cut short.
  bytes[11] = 'Z';
  testing_support::write_file(d + "/CONTROLE.OVL", bytes);
}

}  // namespace

std::vector<ParityCase> parity_cases() {
  // The recipe that uses this list captures it by copy, since it runs after this function has
  // returned and a reference would dangle.
  const std::vector<tools::FieldSpec> kSixNames = {
      {"NUMEMP", 'C', 8},   {"NOMEMP1001", 'C', 8}, {"NVERSAO1", 'C', 8},
      {"NO_HD", 'C', 8},    {"NO_US1", 'C', 8},     {"XCOD", 'N', 5}};
  return {
      {"the full report", [](const std::string& d) { typical(d); }, "", "3"},
      {"deleted records and lower-case names",
       [](const std::string& d) {
         write_control(d + "/controle.ovl", typical_control_values());
         // Records 1, 4 and 7 are the deleted ones, yet the expected count is 7 and not 4: the
         // report counts them too.
         write_companies(d + "/firmas.dat", 7, {1, 4, 7});
       },
       "", "7"},
      {"an empty companies table", [](const std::string& d) { typical(d, 0); }, "", "0"},
      {"no number of users",
       [](const std::string& d) {
         // Without NO_US1 the report still completes, whereas the later case without NOMEMP1001
         // ends in an error.
         write_control(d + "/CONTROLE.OVL", without(typical_control_values(), "NO_US1"));
         write_companies(d + "/FIRMAS.DAT", 3);
       },
       "", "3"},
      {"only CONTROLE.IC, with other values",
       [](const std::string& d) {
         write_control(d + "/CONTROLE.IC",
                       with(typical_control_values(), "NUMEMP", Value::text("from IC")));
         write_companies(d + "/FIRMAS.DAT", 2);
       },
       "", "2"},
      {"a number field XCOD: every read of the counter gives the field",
       [](const std::string& d) {
         write_control(d + "/CONTROLE.OVL", typical_control_values());
         // The expected count is 0: neither the three records written nor the 7 each holds in
         // XCOD.
         table_with_fields(d, {{"NAME", 'C', 10}, {"XCOD", 'N', 5}});
       },
       "", "0"},
      {"the six names as fields: all but NUMEMP, read before the open, are shadowed",
       [kSixNames](const std::string& d) {
         write_control(d + "/CONTROLE.OVL", typical_control_values());
         table_with_fields(d, kSixNames);
       },
       "", "0"},
      {"a field NO_US1 without the variable: the users line shows the field",
       [](const std::string& d) {
         write_control(d + "/CONTROLE.OVL", without(typical_control_values(), "NO_US1"));
         table_with_fields(d, {{"NO_US1", 'C', 4}});
       },
       "", "3"},
      {"a text field XCOD cannot be counted up",
       [](const std::string& d) {
         write_control(d + "/CONTROLE.OVL", typical_control_values());
         table_with_fields(d, {{"XCOD", 'C', 5}});
       },
       "Error BASE/1086", ""},
      {"the number of companies is a number",
       [](const std::string& d) {
         // The typical value also shows as 12, so only the type differs. The report joins this one
         // to a text, hence 1081; the disk number and the users go through text_length, hence
         // 1111.
         write_control(d + "/CONTROLE.OVL",
                       with(typical_control_values(), "NUMEMP", Value::integer(12, 2)));
         write_companies(d + "/FIRMAS.DAT", 3);
       },
       "Error BASE/1081", ""},
      {"the disk number is a number",
       [](const std::string& d) {
         write_control(d + "/CONTROLE.OVL",
                       with(typical_control_values(), "NO_HD", Value::integer(4711, 4)));
         write_companies(d + "/FIRMAS.DAT", 3);
       },
       "Error BASE/1111", ""},
      {"the users are a logical",
       [](const std::string& d) {
         write_control(d + "/CONTROLE.OVL",
                       with(typical_control_values(), "NO_US1", Value::logical(true)));
         write_companies(d + "/FIRMAS.DAT", 3);
       },
       "Error BASE/1111", ""},
      {"no company name",
       [](const std::string& d) {
         write_control(d + "/CONTROLE.OVL", without(typical_control_values(), "NOMEMP1001"));
         write_companies(d + "/FIRMAS.DAT", 3);
       },
       "Error BASE/1003", ""},
      {"a damaged control file", damaged_control, "Unrecoverable error 9100", ""},
      {"a control file cut short in a record",
       [](const std::string& d) {
         typical(d);
         // resize_file would lengthen a shorter file, so this cuts only while the control file
         // written is longer than 40 bytes.
         std::filesystem::resize_file(d + "/CONTROLE.OVL", 40);
       },
       "Unrecoverable error 9100", ""},
      {"a companies table cut short",
       [](const std::string& d) {
         typical(d);
         // The control file stays whole, so the report gets as far as opening the table, whose
         // header ends after 20 bytes.
         std::filesystem::resize_file(d + "/FIRMAS.DAT", 20);
       },
       "Error DBFNTX/1012", ""},
      {"no control file", [](const std::string& d) { write_companies(d + "/FIRMAS.DAT", 3); },
       "CONTROLE nao encontrado", ""},
      {"no file at all", [](const std::string&) {}, "CONTROLE nao encontrado", ""},
      {"no companies table",
       [](const std::string& d) { write_control(d + "/CONTROLE.OVL", typical_control_values()); },
       "Firmas.dat n\u00E3o encontrado", ""},
      // The report settles the sharing violation of the open without a
      // word and fails at the next step.
      {"the companies table held by another program", [](const std::string& d) { typical(d); },
       "Error DBCMD/2001", "", "FIRMAS.DAT"},
  };
}

// The order of the members matters: directory is read from dir, and held, declared last, is
// destroyed first, so the file is let go before the temporary directory goes.
MadeCase::MadeCase(const ParityCase& c)
    : dir(std::make_unique<TempDir>()), directory(dir->path().string()) {
  make(c);
}

// Here dir stays null, so nothing is removed when the case is destroyed.
MadeCase::MadeCase(const ParityCase& c, const std::string& where) : directory(where) {
  std::filesystem::create_directories(directory);
  make(c);
}

void MadeCase::make(const ParityCase& c) {
  c.make(directory);
  if (c.held) {
    // The hold comes after the recipe, because the file must exist by then and the recipe must be
    // free to write it.
    held = std::make_unique<testing_support::HeldElsewhere>(directory + "/" + c.held);
    EXPECT_TRUE(held->held());
  }
}

}  // namespace e2e
