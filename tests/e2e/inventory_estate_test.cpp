// An estate of every kind of installation an administrator meets: each
// file missing, empty, cut short, garbage, unreadable, read-only, a
// directory, a link, a link to nothing; the second control file, names in
// lower case, a missing variable, a read-only directory, a record count
// that lies, a memo file refused, a table append-only or immutable, a
// table held by another program. Run as root and, where the test may
// change the user, as an ordinary one (uid 65534, who owns the estate):
// for every installation, the inventory's report_exit and report_says are
// what the report did when it was run there by the same user, its values
// those the report showed, its line holds to the published schema, and
// the inventory changed nothing.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <iostream>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "e2e/estate.h"
#include "e2e/installation.h"
#include "e2e/inventory_reading.h"
#include "support/process_runner.h"
#include "support/test_support.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;
using testing_support::ProcessRun;

// A program run as root, or as the ordinary user.
ProcessRun run_as(bool ordinary, const std::string& program,
                  const std::vector<std::string>& arguments, const std::string& directory) {
  if (!ordinary) return testing_support::run_program(program, arguments, directory, kUtf8);
  const std::string id = std::to_string(kOrdinaryUser);
  std::vector<std::string> words = {"--reuid=" + id, "--regid=" + id, "--clear-groups", "--",
                                    program};
  words.insert(words.end(), arguments.begin(), arguments.end());
  return testing_support::run_program("/usr/bin/setpriv", words, directory, kUtf8);
}

bool can_change_user() { return ::geteuid() == 0 && fs::exists("/usr/bin/setpriv"); }

const char* outcome_of(const Reading& report) {
  if (report.exit != 0) return "fails";
  return report.says ? "not found" : "ok";
}

TEST(InventoryEstate, EveryKindGivesWhatTheReportDidForEveryUser) {
  const std::vector<Kind> all = kinds();
  ASSERT_GE(all.size(), 25U);
  const Estate estate(all);
  const nlohmann::json schema = inventory_schema();
  std::vector<bool> users = {false};
  if (can_change_user()) users.push_back(true);
  for (const bool ordinary : users) {
    SCOPED_TRACE(ordinary ? "as the ordinary user" : "as the user running the tests");
    std::map<std::string, testing_support::FileState> before;
    for (const std::string& d : estate.directories()) before.merge(directory_state(d));
    std::vector<std::string> arguments = {"inventory", "--json"};
    for (const std::string& d : estate.directories()) arguments.push_back(d);
    const ProcessRun inventory =
        run_as(ordinary, QM_BINARY_DIR "/quillmark-control", arguments, "/");
    EXPECT_EQ(inventory.err, "");
    std::map<std::string, testing_support::FileState> after;
    for (const std::string& d : estate.directories()) after.merge(directory_state(d));
    EXPECT_TRUE(after == before) << "the inventory changed the estate";
    const std::vector<std::string> lines = lines_of(inventory.out);
    ASSERT_EQ(lines.size(), all.size());

    bool every_report_done = true;
    for (std::size_t i = 0; i < all.size(); ++i) {
      const Kind& kind = all[i];
      SCOPED_TRACE(kind.name);
      if (!estate.has(kind, i)) {
        std::cout << "[ SKIPPED  ] " << kind.name << ": the file system took no attributes\n";
        continue;
      }
      const nlohmann::json line = nlohmann::json::parse(lines[i]);
      EXPECT_EQ(schema_violations(schema, line), std::vector<std::string>{}) << lines[i];
      const ProcessRun report =
          run_as(ordinary, QM_BINARY_DIR "/quillmark", {"//GT:std"}, estate.directory(i));
      const Reading shown = from_report(report);
      EXPECT_EQ(from_inventory(line), shown) << report.out << report.err;
      EXPECT_EQ(line["outcome"], outcome_of(shown));
      EXPECT_EQ(line["cause"].is_null(), std::string(outcome_of(shown)) == "ok") << lines[i];
      if (!ordinary && kind.as_root != nullptr) {
        EXPECT_EQ(outcome_of(shown), kind.as_root);
      }
      if (shown.exit != 0) every_report_done = false;
    }
    EXPECT_EQ(inventory.exit_code, every_report_done ? 0 : 1);
  }
}

}  // namespace
}  // namespace e2e
