#include "tools/shared/shown_text.h"

#include <gtest/gtest.h>

#include <string>

namespace tools {
namespace {

// Texts of the files (code page 850) and names of the file system, shown
// in each form: no control byte, C0, DEL or C1, is ever left as it is.
TEST(ShownText, EscapesEveryControlInEachForm) {
  struct Case {
    std::string given;
    TextForm form;
    bool name;  // a name of the file system, else a code page 850 text
    std::string shown;
  };
  const Case cases[] = {
      // 0x82 is é in code page 850, and a C1 control as a raw byte.
      {"Jos\x82 \\ \x1B[2J\x7F", TextForm::utf8, false, "Jos\u00E9 \\\\ \\x1B[2J\\x7F"},
      {"Jos\x82 \\ \x1B[2J\x7F", TextForm::bytes, false, "Jos\\x82 \\\\ \\x1B[2J\\x7F"},
      {"Jos\x82\xA0", TextForm::escapes, false, "Jos\\x82\\xA0"},
      {"S\xC6o", TextForm::bytes, false, "S\xC6o"},
      // U+009B (CSI) and U+0085 (NEL) as UTF-8, then the same raw.
      {"a\xC2\x9B" "1m\xC2\x85", TextForm::utf8, true, "a\\xC2\\x9B1m\\xC2\\x85"},
      {"a\x9B" "1m\x85", TextForm::utf8, true, "a\\x9B1m\\x85"},
      {"a\x9B" "1m\x85", TextForm::bytes, true, "a\\x9B1m\\x85"},
      {"a\xC2\x9B", TextForm::bytes, true, "a\xC2\\x9B"},
      // The ends of the C1 range escaped, the first character after it kept.
      {"\xC2\x80\xC2\x9F\xC2\xA0", TextForm::utf8, true, "\\xC2\\x80\\xC2\\x9F\xC2\xA0"},
      {"\x80\x9F\xA0", TextForm::bytes, true, "\\x80\\x9F\xA0"},
      // Well-formed UTF-8 stays; a character cut short or overlong does not.
      {"S\xC3\xA3o \xE6\x97\xA5", TextForm::utf8, true, "S\xC3\xA3o \xE6\x97\xA5"},
      {"x\xE6\x97", TextForm::utf8, true, "x\\xE6\\x97"},
      {"\xC0\xAF", TextForm::utf8, true, "\\xC0\\xAF"},
      {"S\xC3\xA3o", TextForm::escapes, true, "S\\xC3\\xA3o"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.name ? shown_name(c.given, c.form) : shown_text(c.given, c.form), c.shown)
        << c.shown;
  }
}

TEST(ShownText, TabSeparatedValuesNameTheirOwnSeparators) {
  EXPECT_EQ(shown_text("a\tb\nc\rd\\e\x01", TextForm::bytes, EscapeStyle::tab_separated),
            "a\\tb\\nc\\rd\\\\e\\x01");
  EXPECT_EQ(shown_name("a\tb\x85", TextForm::bytes, EscapeStyle::tab_separated), "a\\tb\\x85");
}

// On a terminal a wide character takes two columns and a combining mark
// none; where texts stay bytes, a byte is a column.
TEST(ShownText, ColumnsAreWhatATerminalGivesTheText) {
  EXPECT_EQ(shown_columns("S\xC3\xA3o", TextForm::utf8), 3u);
  EXPECT_EQ(shown_columns("\xE6\x97\xA5\xE6\x9C\xAC", TextForm::utf8), 4u);
  EXPECT_EQ(shown_columns("e\xCC\x81", TextForm::utf8), 1u);
  EXPECT_EQ(shown_columns("S\xC3\xA3o", TextForm::bytes), 4u);
}

// A text too long for its columns keeps what fits before the mark; an
// escape or a character is kept whole or left out.
TEST(ShownText, CutsToTheColumnsGivenWithAMark) {
  struct Case {
    std::string shown;
    std::size_t columns;
    TextForm form;
    std::string cut;
  };
  const Case cases[] = {
      {"Padaria", 7, TextForm::bytes, "Padaria"},
      {"Padaria", 6, TextForm::bytes, "Padar~"},
      {"Jos\\x82 Ltda", 6, TextForm::bytes, "Jos~"},
      {"a\\\\b", 3, TextForm::bytes, "a~"},
      {"S\xC3\xA3o Paulo", 4, TextForm::utf8, "S\xC3\xA3o~"},
      {"\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E", 4, TextForm::utf8, "\xE6\x97\xA5~"},
      {"abc", 0, TextForm::bytes, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(cut_to_columns(c.shown, c.columns, c.form, "~"), c.cut) << c.shown;
  }
}

}  // namespace
}  // namespace tools
