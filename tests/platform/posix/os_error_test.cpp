// The runtime's OS error codes and their words in messages.
#include "platform/os_error.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace platform {
namespace {

TEST(OsError, EachCodeReadsAsWhatItMeansNotAsTheErrnoOfTheSameNumber) {
  struct Case {
    int errno_value;
    const char* text;
  };
  const Case cases[] = {
      {ENOENT, "file not found"}, {ENOTDIR, "path not found"},
      {EACCES, "permission denied"}, {EROFS, "permission denied"},
      {EEXIST, "the file exists"}, {EPIPE, "broken pipe"},
      {ENOSPC, "disk full"},      {EDQUOT, "disk full"},
      {EIO, "I/O error"},         {EFBIG, "file too large"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(os_error_text(os_error_code(c.errno_value)), c.text) << c.errno_value;
  }
  // 112 is EHOSTDOWN's number and 32 EPIPE's: the runtime's meaning wins.
  EXPECT_EQ(os_error_text(kDiskFull), "disk full");
  EXPECT_EQ(os_error_text(kSharingViolation), "access denied or the file is in use");
}

}  // namespace
}  // namespace platform
