#include "platform/file_access.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "support/directory_handle.h"
#include "support/test_support.h"

namespace platform {
namespace {

// Asked without opening: a file the user may write, one it may only read
// (found in any letter case), and one that is not there, which the system
// cannot answer for.
TEST(FileAccess, TellsWhatTheUserMayDoWithAFile) {
  testing_support::TempDir dir;
  const Directory here = testing_support::directory_handle(dir.path());
  testing_support::write_file(dir.file("FIRMAS.DAT"), "x");
  EXPECT_FALSE(access_refusal(here, "firmas.dat", Access::read_write));
  EXPECT_FALSE(access_refusal(here, "missing.dat", Access::read_write));
  if (::geteuid() == 0) GTEST_SKIP() << "root may write anything";
  std::filesystem::permissions(dir.file("FIRMAS.DAT"), std::filesystem::perms::owner_read);
  EXPECT_FALSE(access_refusal(here, "firmas.dat", Access::read_only));
  const std::optional<AccessRefusal> refusal =
      access_refusal(here, "firmas.dat", Access::read_write);
  ASSERT_TRUE(refusal);
  EXPECT_EQ(refusal->reason, "permission denied");
  EXPECT_EQ(refusal->os_error, 5);
}

}  // namespace
}  // namespace platform
