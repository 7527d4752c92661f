/*
 * Checks the questions put to the operating system about machine, clock, current directory and
 * free disk space. The answers differ between machines, so most checks are for a plausible range
 * or a known beginning instead of an exact value.
 */
#include "platform/os_queries.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/os_error.h"
#include "support/test_support.h"

namespace platform {
namespace {

TEST(OsQueries, DescribeTheMachine) {
#ifdef _WIN32
  EXPECT_EQ(operating_system_text().rfind("Windows", 0), 0u);
  EXPECT_EQ(current_drive().size(), 1u);
#else
  EXPECT_EQ(operating_system_text().rfind("Linux", 0), 0u);
  EXPECT_EQ(current_drive(), "");
#endif
  EXPECT_FALSE(computer_name().empty());
  EXPECT_GT(available_memory(), 0u);
  const LocalDateTime now = local_date_time();
  EXPECT_GE(now.year, 2024);
  EXPECT_TRUE(now.month >= 1 && now.month <= 12 && now.day >= 1 && now.day <= 31);
  // 60 is allowed for a leap second.
  EXPECT_TRUE(now.hour >= 0 && now.hour <= 23 && now.second >= 0 && now.second <= 60);
}

TEST(OsQueries, CurrentDirectoryAndItsFreeSpace) {
  testing_support::TempDir dir;
  testing_support::ScopedCwd cwd(dir.path());
  // The temporary directory may be reached through a link, so its path is resolved before
  // comparing.
  EXPECT_EQ(current_directory(), std::filesystem::canonical(dir.path()).string());
  const FreeSpace space = free_disk_space();
  EXPECT_EQ(space.os_error, 0);
  EXPECT_GT(space.bytes, 0u);
  // A failed query reports its cause in os_error.
  EXPECT_EQ(free_disk_space(dir.file("missing")).os_error, kFileNotFound);
}

}  // namespace
}  // namespace platform
