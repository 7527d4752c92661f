// The Windows companion's inventory against the Windows report, both under
// Wine, on every kind of installation that exists there (the estate's kinds
// of damaged, missing and refused files, and the kinds whose values or
// errors the report shows): for each, the inventory's report_exit and
// report_says are what the report did when it was run there, and its
// values are the ones the report showed.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "e2e/estate.h"
#include "e2e/inventory_reading.h"
#include "e2e/parity_cases.h"
#include "platform/terminal_charset.h"
#include "support/process_runner.h"
#include "support/test_support.h"
#include "wine/wine_support.h"

namespace wine_testing {
namespace {

using testing_support::ProcessRun;

ProcessRun run_windows(const std::string& program, std::vector<std::string> arguments,
                       const std::string& directory) {
  ProcessRun run = run_under_wine(program, std::move(arguments), directory);
  // The companion's streams are the C runtime's text streams there.
  std::erase(run.out, '\r');
  std::erase(run.err, '\r');
  return run;
}

// The report and the inventory in one installation: the same reading.
void expect_the_same_reading(const std::string& directory) {
  ProcessRun report = run_windows("quillmark.exe", {"//GT:std"}, directory);
  // Redirected there, the report writes its code page's bytes as they
  // are; the inventory's JSON is UTF-8.
  report.out = platform::cp850_to_utf8(report.out);
  report.err = platform::cp850_to_utf8(report.err);
  const ProcessRun inventory =
      run_windows("quillmark-control.exe", {"inventory", "--json", "."}, directory);
  EXPECT_EQ(inventory.err, "");
  const e2e::Reading shown = e2e::from_report(report);
  EXPECT_EQ(e2e::from_inventory(inventory), shown) << report.out << report.err;
  EXPECT_EQ(inventory.exit_code, shown.exit);
}

class WineInventory : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!windows_build_present()) GTEST_SKIP() << "no Windows build, or Wine is missing";
    start_wine_server();
  }
};

// Whether a kind means under Wine what it means on Windows. A lock taken
// by a Linux process is no share mode of Windows' own. A file's rights and
// attributes are Linux's there: Wine shows a file without write bits as
// read-only, yet lets root open it for writing, which Windows refuses, and
// append-only and immutable files have no Windows counterpart. Those kinds
// are the Linux tests' to compare.
bool applies_under_wine(const e2e::Kind& kind) {
  if (kind.held != nullptr || kind.attributed != nullptr) return false;
  return std::none_of(kind.modes.begin(), kind.modes.end(),
                      [](const auto& mode) { return mode.first != "."; });
}

TEST_F(WineInventory, TellsWhatTheReportDoesOnEveryKindOfEstate) {
  std::vector<e2e::Kind> kinds = e2e::kinds();
  std::erase_if(kinds, [](const e2e::Kind& kind) { return !applies_under_wine(kind); });
  ASSERT_GE(kinds.size(), 20U);
  const e2e::Estate estate(kinds);
  for (std::size_t i = 0; i < kinds.size(); ++i) {
    SCOPED_TRACE(kinds[i].name);
    if (estate.has(kinds[i], i)) expect_the_same_reading(estate.directory(i));
  }
}

TEST_F(WineInventory, TellsWhatTheReportShowsAndWhereItStops) {
  for (const e2e::ParityCase& c : e2e::parity_cases()) {
    if (c.held) continue;
    SCOPED_TRACE(c.what);
    const e2e::MadeCase made(c);
    expect_the_same_reading(made.directory);
  }
}

}  // namespace
}  // namespace wine_testing
