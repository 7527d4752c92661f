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
#include "e2e/parity_cases.h"
#include "support/held_file.h"
#include "support/process_runner.h"
#include "support/test_support.h"

namespace e2e {
namespace {

using testing_support::ProcessRun;
using testing_support::TempDir;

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
