// The report and the inventory on the same installations, both run as
// built: the report with the stream driver and standard input at its end,
// the inventory with its JSON line. Whatever the installation holds
// (fields of the companies table that shadow the control variables or the
// counter, values of the wrong kind, damaged, missing or refused files),
// the inventory gives the values the report prints, as far as it prints
// them, and the report's exit status and own line: its error line, else
// its "not found" line.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "e2e/installation.h"
#include "e2e/inventory_reading.h"
#include "support/held_file.h"
#include "support/process_runner.h"
#include "support/test_support.h"

namespace e2e {
namespace {

using core::Value;
using testing_support::ProcessRun;
using testing_support::TempDir;


struct ParityCase {
  const char* what;
  std::function<void(const std::string& directory)> make;
  // What the report comes to: the code of its error, or what it says of a
  // file not found, or (empty) the count it shows.
  std::string report_failure;
  std::string report_count;
  // Held by another program while both run.
  const char* held = nullptr;
};

void typical(const std::string& d, std::uint32_t companies = 3) {
  write_control(d + "/CONTROLE.OVL", typical_control_values());
  write_companies(d + "/FIRMAS.DAT", companies);
}

// A companies table of three records with the fields given;
// every record holds "7" in a number field and "ABCDEFGH" in a text one.
void table_with_fields(const std::string& d, const std::vector<tools::FieldSpec>& fields) {
  std::vector<std::string> values;
  for (const tools::FieldSpec& f : fields) values.push_back(f.type == 'N' ? "7" : "ABCDEFGH");
  write_table(d + "/FIRMAS.DAT", fields, 3, values);
}

// The control file with the type byte of its first record spoilt.
void damaged_control(const std::string& d) {
  typical(d);
  std::string bytes = testing_support::read_file(d + "/CONTROLE.OVL");
  bytes[11] = 'Z';
  testing_support::write_file(d + "/CONTROLE.OVL", bytes);
}

std::vector<ParityCase> parity_cases() {
  const std::vector<tools::FieldSpec> kSixNames = {
      {"NUMEMP", 'C', 8},   {"NOMEMP1001", 'C', 8}, {"NVERSAO1", 'C', 8},
      {"NO_HD", 'C', 8},    {"NO_US1", 'C', 8},     {"XCOD", 'N', 5}};
  return {
      {"the full report", [](const std::string& d) { typical(d); }, "", "3"},
      {"deleted records and lower-case names",
       [](const std::string& d) {
         write_control(d + "/controle.ovl", typical_control_values());
         write_companies(d + "/firmas.dat", 7, {1, 4, 7});
       },
       "", "7"},
      {"an empty companies table", [](const std::string& d) { typical(d, 0); }, "", "0"},
      {"no number of users",
       [](const std::string& d) {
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
         std::filesystem::resize_file(d + "/CONTROLE.OVL", 40);
       },
       "Unrecoverable error 9100", ""},
      {"a companies table cut short",
       [](const std::string& d) {
         typical(d);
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

// The installation of a case, made in a directory of its own, with its
// file held by another program while it lives.
struct MadeCase {
  explicit MadeCase(const ParityCase& c)
      : dir(std::make_unique<TempDir>()), directory(dir->path().string()) {
    make(c);
  }
  // In the directory given, made for it; its parent removes it.
  MadeCase(const ParityCase& c, const std::string& where) : directory(where) {
    std::filesystem::create_directories(directory);
    make(c);
  }

  std::unique_ptr<TempDir> dir;
  std::string directory;
  std::unique_ptr<testing_support::HeldElsewhere> held;

 private:
  void make(const ParityCase& c) {
    c.make(directory);
    if (c.held) {
      held = std::make_unique<testing_support::HeldElsewhere>(directory + "/" + c.held);
      EXPECT_TRUE(held->held());
    }
  }
};

ProcessRun inventory_of(const std::vector<std::string>& directories,
                        const std::vector<std::string>& options = {"--json"}) {
  std::vector<std::string> arguments = {"inventory"};
  arguments.insert(arguments.end(), options.begin(), options.end());
  arguments.insert(arguments.end(), directories.begin(), directories.end());
  return testing_support::run_program(QM_BINARY_DIR "/quillmark-control", arguments, "/", kUtf8);
}

TEST(InventoryParity, TheInventoryGivesWhatTheReportShowsAndFailsWhereItFails) {
  for (const ParityCase& c : parity_cases()) {
    SCOPED_TRACE(c.what);
    const MadeCase made(c);
    const std::string& d = made.directory;
    const ProcessRun report = testing_support::run_program(QM_BINARY_DIR "/quillmark",
                                                           {"//GT:std"}, d, kUtf8);
    const ProcessRun inventory = testing_support::run_program(
        QM_BINARY_DIR "/quillmark-control", {"inventory", "--json", d}, d, kUtf8);
    ASSERT_EQ(inventory.err, "");
    const Reading shown = from_report(report);
    if (c.report_failure.starts_with("Error") || c.report_failure.starts_with("Unrecoverable")) {
      EXPECT_EQ(error_code(shown.says.value_or("")), c.report_failure);
      EXPECT_EQ(shown.exit, 1);
    } else {
      EXPECT_EQ(shown.says.value_or(""), c.report_failure);
      EXPECT_EQ(shown.exit, 0);
    }
    if (!c.report_count.empty()) {
      EXPECT_EQ(shown.values.at("companies"), c.report_count);
    }
    EXPECT_EQ(from_inventory(inventory), shown);
    EXPECT_EQ(inventory.exit_code, shown.exit);
  }
}

// Read in one run, every installation gives the line it gives alone: none
// leaves anything behind for the next (a table left open whose fields
// would shadow the next one's variables, the variables of its control
// file, a setting), whichever way round they come and however the one
// before ended.
TEST(InventoryParity, OneRunReadsEachInstallationAsARunOfItsOwn) {
  const std::vector<ParityCase> cases = parity_cases();
  std::vector<std::unique_ptr<MadeCase>> made;
  std::vector<std::string> directories;
  std::vector<std::string> alone;
  for (const ParityCase& c : cases) {
    made.push_back(std::make_unique<MadeCase>(c));
    directories.push_back(made.back()->directory);
    const ProcessRun single = inventory_of({directories.back()});
    ASSERT_EQ(single.err, "") << c.what;
    alone.push_back(single.out);
  }
  for (bool reversed : {false, true}) {
    SCOPED_TRACE(reversed ? "last case first" : "first case first");
    std::vector<std::string> order = directories;
    std::vector<std::string> expected = alone;
    if (reversed) {
      std::reverse(order.begin(), order.end());
      std::reverse(expected.begin(), expected.end());
    }
    const ProcessRun together = inventory_of(order);
    EXPECT_EQ(together.err, "");
    std::string joined;
    for (const std::string& line : expected) joined += line;
    EXPECT_EQ(together.out, joined);
  }
}

// However many installations are read at once, every byte is the one of
// reading them one after another: the lines in the order given or found,
// the messages in their places, the exit status. Every case above is read
// in one run, given one by one forwards and backwards, and found under a
// folder, with a folder that holds none and one that is not there.
TEST(InventoryParity, EveryNumberOfReadersGivesTheSameBytes) {
  const std::vector<ParityCase> cases = parity_cases();
  TempDir estate;
  std::vector<std::unique_ptr<MadeCase>> made;
  std::vector<std::string> directories;
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const std::string name = (i < 10 ? "case0" : "case") + std::to_string(i);
    made.push_back(std::make_unique<MadeCase>(cases[i], estate.file("all/" + name)));
    directories.push_back(made.back()->directory);
  }
  std::filesystem::create_directories(estate.file("nothing/below"));
  std::vector<std::string> reversed(directories.rbegin(), directories.rend());
  directories.push_back(estate.file("missing"));
  reversed.push_back(estate.file("missing"));
  const std::vector<std::string> folders = {estate.file("all"), estate.file("nothing"),
                                            estate.file("missing")};
  const struct {
    const char* what;
    std::vector<std::string> options;
    std::vector<std::string> operands;
  } runs[] = {
      {"forwards", {"--json"}, directories},
      {"backwards", {"--json"}, reversed},
      {"as a table", {}, directories},
      {"backwards, as a table", {}, reversed},
      {"as tab-separated values", {"--format", "tsv"}, directories},
      {"backwards, as comma-separated values", {"--format=csv"}, reversed},
      {"found under folders", {"--json", "--recursive"}, folders},
      {"found, as a table", {"--recursive"}, folders},
      {"found, as comma-separated values", {"--format", "csv", "--recursive"}, folders},
  };
  for (const auto& run : runs) {
    SCOPED_TRACE(run.what);
    std::vector<std::string> one_at_a_time = run.options;
    one_at_a_time.push_back("--jobs=1");
    const ProcessRun expected = inventory_of(run.operands, one_at_a_time);
    EXPECT_EQ(expected.exit_code, 1);
    EXPECT_NE(expected.out, "");
    for (const char* jobs : {"2", "3", "8", "64"}) {
      std::vector<std::string> options = run.options;
      options.insert(options.end(), {"--jobs", jobs});
      const ProcessRun side_by_side = inventory_of(run.operands, options);
      EXPECT_EQ(side_by_side.out, expected.out) << jobs;
      EXPECT_EQ(side_by_side.err, expected.err) << jobs;
      EXPECT_EQ(side_by_side.exit_code, expected.exit_code) << jobs;
    }
  }
}

}  // namespace
}  // namespace e2e
