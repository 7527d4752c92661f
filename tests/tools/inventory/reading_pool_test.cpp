#include "tools/inventory/reading_pool.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "support/test_support.h"
#include "tools/run_tool.h"

namespace tools {
namespace {

using testing_support::TempDir;

// Installations read by several workers at once come back in the order
// they were handed in, each as one reader alone reads it: sound ones, ones
// with a broken table, and directories that are not there.
TEST(ReadingPool, GivesEveryResultBackInTheOrderHandedIn) {
  TempDir dir;
  std::filesystem::create_directory(dir.file("sound"));
  ASSERT_EQ(tools_test::run_tool({"write", "CONTROLE.OVL", "NUMEMP=4", "NOMEMP1001=Sound",
                                  "NVERSAO1=V", "NO_HD=1"},
                                 dir.file("sound"))
                .exit_code,
            0);
  ASSERT_EQ(tools_test::run_tool({"companies", "FIRMAS.DAT", "A", "B"}, dir.file("sound")).exit_code,
            0);
  std::vector<std::string> paths;
  for (int i = 0; i < 40; ++i) {
    const std::string path = dir.file("inst" + std::to_string(i));
    if (i % 5 == 4) {
      paths.push_back(path);  // not there
      continue;
    }
    std::filesystem::copy(dir.file("sound"), path);
    if (i % 7 == 3) std::filesystem::resize_file(path + "/FIRMAS.DAT", 20);
    paths.push_back(path);
  }
  std::vector<InstallationInfo> alone;
  InstallationReader reader;
  for (const std::string& path : paths) alone.push_back(reader.read(path));

  // Without workers, as where no thread can be started, the waiting thread
  // reads.
  for (const std::size_t workers : {std::size_t{0}, std::size_t{4}}) {
    SCOPED_TRACE(workers);
    ReadingPool pool(workers);
    for (const std::string& path : paths) pool.submit({path, std::nullopt, {}});
    EXPECT_EQ(pool.pending(), paths.size());
    for (const InstallationInfo& expected : alone) {
      while (!pool.wait(3, std::chrono::milliseconds(100))) {
      }
      std::optional<InstallationInfo> got = pool.take();
      ASSERT_TRUE(got);
      EXPECT_EQ(got->directory, expected.directory);
      EXPECT_EQ(got->cause, expected.cause) << expected.directory;
      EXPECT_EQ(got->companies, expected.companies) << expected.directory;
      EXPECT_EQ(got->company_name, expected.company_name) << expected.directory;
    }
    EXPECT_EQ(pool.pending(), 0u);
    EXPECT_FALSE(pool.take());
  }
}

}  // namespace
}  // namespace tools
