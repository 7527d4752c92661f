/*
 * Checks the building blocks of the error log's layout: centred headings, fixed-width line numbers
 * and line endings. The first two are pure string functions checked by value, while the line
 * writer is checked through a real file in a temporary directory.
 */
#include "errors/log_text.h"

#include <gtest/gtest.h>

#include "support/test_support.h"

namespace errors {
namespace {

// The heading is 20 characters, so 59 of the 79 are left: 29 go before it and the odd one makes 30
// after it. A text wider than the line is cut on the right, and a width of zero or less gives an
// empty string.
TEST(CenterText, PutsTheTextAtHalfTheRestRoundedDown) {
  EXPECT_EQ(center_text(" Corvalis Error Log ", 79, '-'),
            std::string(29, '-') + " Corvalis Error Log " + std::string(30, '-'));
  EXPECT_EQ(center_text(" Environmental Information ", 79, '-'),
            std::string(26, '-') + " Environmental Information " + std::string(26, '-'));
  EXPECT_EQ(center_text("ab", 5, '#'), "#ab##");
  EXPECT_EQ(center_text("abcdef", 4, '-'), "abcd");
  EXPECT_EQ(center_text("abc", 0, '-'), "");
  EXPECT_EQ(center_text("abc", -3, '-'), "");
}

// A number that does not fit seven places becomes seven asterisks: 1,000,000 would need nine.
// Negative numbers get the same.
TEST(LineNumberPicture, SevenWideWithAThousandsComma) {
  struct Case {
    std::int64_t line;
    const char* expected;
  } cases[] = {
      {0, "      0"},        {16, "     16"},      {999, "    999"}, {1234, "  1,234"},
      {999999, "999,999"},   {1000000, "*******"}, {-1, "*******"},
  };
  for (const Case& c : cases) EXPECT_EQ(line_number_picture(c.line), c.expected) << c.line;
}

TEST(WriteLogLine, EndsEachLineWithCarriageReturnAndLineFeed) {
  testing_support::TempDir dir;
  {
    // The result lives only in this inner block, so the file is let go before it is read back.
    platform::OpenResult out = platform::create_file(platform::Directory(), dir.file("log"));
    ASSERT_TRUE(out.ok());
    write_log_line(out.file, "abc");
    write_log_line(out.file);
  }
  EXPECT_EQ(testing_support::read_file(dir.file("log")), "abc\r\n\r\n");
}

}  // namespace
}  // namespace errors
