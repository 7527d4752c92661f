// Working for a while in a directory reached by its plain name.
#include "platform/working_directory.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/test_support.h"

namespace {

namespace fs = std::filesystem;
using testing_support::TempDir;

// A backslash or colon is an ordinary character in a POSIX name, so "site\1" is one directory and
// not "1" inside "site".
TEST(DirectoryVisit, EntersTheDirectoryOfThatVeryNameAndReturns) {
  TempDir root;
  testing_support::ScopedCwd in_root(root.path());
  // Names a file-name rule would take apart, beside what it would make of them.
  for (const char* name : {"site\\1", "x:", "a:b\\c"}) {
    fs::create_directories(root.file(name));
    // Each marker holds its directory's own name, so reading it after entering tells which
    // directory was reached.
    testing_support::write_file(root.file(std::string(name) + "/marker"), name);
  }
  // The directory that "site\1" would become with its backslash taken as a separator. It has no
  // marker, so landing here fails the test.
  fs::create_directories(root.file("site/1"));
  const fs::path before = fs::current_path();
  for (const char* name : {"site\\1", "x:", "a:b\\c"}) {
    platform::DirectoryVisit visit(name);
    ASSERT_TRUE(visit.entered()) << name << ": " << visit.failure().message();
    EXPECT_EQ(testing_support::read_file("marker"), name);
    EXPECT_TRUE(visit.leave());
    EXPECT_EQ(fs::current_path(), before);
  }
  {
    // No leave() is called here: the end of the scope alone must bring the process back.
    platform::DirectoryVisit left_by_going_away(root.file("x:"));
    EXPECT_TRUE(left_by_going_away.entered());
  }
  EXPECT_EQ(fs::current_path(), before);
}

TEST(DirectoryVisit, StaysWhereItIsAndSaysWhyWhenItCannotEnter) {
  TempDir root;
  testing_support::write_file(root.file("file"), "");
  const fs::path before = fs::current_path();
  const std::pair<std::string, std::errc> cases[] = {
      {root.file("missing"), std::errc::no_such_file_or_directory},
      {root.file("file"), std::errc::not_a_directory},
  };
  for (const auto& [path, expected] : cases) {
    platform::DirectoryVisit visit(path);
    EXPECT_FALSE(visit.entered()) << path;
    EXPECT_EQ(visit.failure(), expected) << path;
    // Leaving succeeds even though nothing was entered, and the working directory stays as it was.
    EXPECT_TRUE(visit.leave());
    EXPECT_EQ(fs::current_path(), before);
  }
}

}  // namespace
