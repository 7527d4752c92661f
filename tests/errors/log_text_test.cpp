#include "errors/log_text.h"

#include <gtest/gtest.h>

#include "support/test_support.h"
#include "values/dates.h"

namespace errors {
namespace {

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

TEST(ValueText, UpperCaseTextsOfEveryKind) {
  core::Settings settings;
  auto date = core::Value::date(
      static_cast<std::int32_t>(values::day_number_from_date(2000, 12, 14)));
  struct Case {
    core::Value value;
    bool on_off;
    const char* expected;
  } cases[] = {
      {core::Value::text("c:\\data\\x"), false, "C:\\DATA\\X"},
      {core::Value::memo("abc"), true, "ABC"},
      {core::Value::whole(50), false, "50"},
      {core::Value::whole(-7), true, "-7"},
      {core::Value::decimal(3.5, 10, 2), false, "3.50"},
      {date, false, "12/14/00"},
      {core::Value::logical(true), false, ".T."},
      {core::Value::logical(false), false, ".F."},
      {core::Value::logical(true), true, "ON"},
      {core::Value::logical(false), true, "OFF"},
      {core::Value(), false, ""},
      {core::Value::array(), true, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(value_text(c.value, settings, c.on_off), c.expected);
  settings.put(core::setting::date_format, core::Value::text("dd.mm.yyyy"));
  EXPECT_EQ(value_text(date, settings), "14.12.2000");
}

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
    platform::OpenResult out = platform::create_file(dir.file("log"));
    ASSERT_TRUE(out.ok());
    write_log_line(out.file, "abc");
    write_log_line(out.file);
  }
  EXPECT_EQ(testing_support::read_file(dir.file("log")), "abc\r\n\r\n");
}

}  // namespace
}  // namespace errors
