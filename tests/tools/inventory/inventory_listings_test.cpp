// How often the inventory lists a directory, counted by the fault plan's
// trace of the system calls (the tests' build only): once per directory,
// however many names are looked up in it.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "support/test_support.h"
#include "tools/run_tool.h"

namespace tools_test {
namespace {

#ifdef QM_FAULTS

using testing_support::TempDir;

class InventoryListings : public testing::Test {
 protected:
  void SetUp() override {
    for (const auto& [name, control, table] :
         {std::tuple{"a", "CONTROLE.OVL", "FIRMAS.DAT"}, std::tuple{"b", "controle.ic", "firmas.dat"},
          std::tuple{"sub/c", "Controle.Ovl", "Firmas.Dat"}}) {
      std::filesystem::create_directories(root_.path() / name);
      ASSERT_EQ(run_tool({"write", control, "NUMEMP=1", "NOMEMP1001=X", "NVERSAO1=Y", "NO_HD=2"},
                         root_.file(name))
                    .exit_code,
                0);
      ASSERT_EQ(run_tool({"companies", table, "A", "B"}, root_.file(name)).exit_code, 0);
    }
  }

  // The directory listings that an inventory with these arguments opens.
  long listings_opened(std::vector<std::string> arguments) {
    const std::string trace = trace_dir_.file("calls");
    std::filesystem::remove(trace);
    arguments.insert(arguments.begin(), "inventory");
    ToolRun run = run_tool(arguments, root_.path(), {"QM_FAULT_TRACE=" + trace});
    EXPECT_EQ(run.exit_code, 0) << run.out << run.err;
    std::istringstream calls(testing_support::read_file(trace));
    long opened = 0;
    for (std::string operation, call; calls >> operation >> call;) opened += operation == "opendir";
    return opened;
  }

  TempDir root_;
  TempDir trace_dir_;
};

TEST_F(InventoryListings, ListsEachDirectoryOnce) {
  EXPECT_EQ(listings_opened({"a", "b", "sub/c"}), 3);
  EXPECT_EQ(listings_opened({root_.path().string() + "/a", root_.path().string() + "/sub/c/"}), 2);
  EXPECT_EQ(listings_opened({"--recursive", "."}), 5);  // ., a, b, sub and sub/c
}

#endif

}  // namespace
}  // namespace tools_test
