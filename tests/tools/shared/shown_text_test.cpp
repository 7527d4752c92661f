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
    TextEncoding form;
    bool name;  // a name of the file system, else a code page 850 text
    std::string shown;
  };
  const Case cases[] = {
      // 0x82 is é in code page 850, and a C1 control as a raw byte.
      {"Jos\x82 \\ \x1B[2J\x7F", TextEncoding::utf8, false, "Jos\u00E9 \\\\ \\x1B[2J\\x7F"},
      {"Jos\x82 \\ \x1B[2J\x7F", TextEncoding::bytes, false, "Jos\\x82 \\\\ \\x1B[2J\\x7F"},
      {"Jos\x82\xA0", TextEncoding::escapes, false, "Jos\\x82\\xA0"},
      {"S\xC6o", TextEncoding::bytes, false, "S\xC6o"},
      // U+009B (CSI) and U+0085 (NEL) as UTF-8, then the same raw.
      {"a\xC2\x9B" "1m\xC2\x85", TextEncoding::utf8, true, "a\\xC2\\x9B1m\\xC2\\x85"},
      {"a\x9B" "1m\x85", TextEncoding::utf8, true, "a\\x9B1m\\x85"},
      {"a\x9B" "1m\x85", TextEncoding::bytes, true, "a\\x9B1m\\x85"},
      {"a\xC2\x9B", TextEncoding::bytes, true, "a\xC2\\x9B"},
      // The ends of the C1 range escaped, the first character after it kept.
      {"\xC2\x80\xC2\x9F\xC2\xA0", TextEncoding::utf8, true, "\\xC2\\x80\\xC2\\x9F\xC2\xA0"},
      {"\x80\x9F\xA0", TextEncoding::bytes, true, "\\x80\\x9F\xA0"},
      // Well-formed UTF-8 stays; a character cut short or overlong does not.
      {"S\xC3\xA3o \xE6\x97\xA5", TextEncoding::utf8, true, "S\xC3\xA3o \xE6\x97\xA5"},
      {"x\xE6\x97", TextEncoding::utf8, true, "x\\xE6\\x97"},
      {"\xC0\xAF", TextEncoding::utf8, true, "\\xC0\\xAF"},
      {"S\xC3\xA3o", TextEncoding::escapes, true, "S\\xC3\\xA3o"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.name ? shown_name(c.given, c.form) : shown_text(c.given, c.form), c.shown)
        << c.shown;
  }
}

TEST(ShownText, TabSeparatedValuesNameTheirOwnSeparators) {
  EXPECT_EQ(shown_text("a\tb\nc\rd\\e\x01", TextEncoding::bytes, EscapeStyle::tab_separated),
            "a\\tb\\nc\\rd\\\\e\\x01");
  EXPECT_EQ(shown_name("a\tb\x85", TextEncoding::bytes, EscapeStyle::tab_separated), "a\\tb\\x85");
}

// On a terminal a wide character takes two columns and a combining mark
// none; where texts stay bytes, a byte is a column.
TEST(ShownText, ColumnsAreWhatATerminalGivesTheText) {
  struct Case {
    const char* shown;
    std::size_t columns;
  };
  const Case cases[] = {
      {"S\u00E3o", 3},
      {"\u65E5\u672C", 4},
      {"e\u0301", 1},
      {"\u0E1A\u0E23\u0E34\u0E29\u0E31\u0E17", 4},  // Thai, two marks above
      {"\u30AB\u3099\u30B9", 4},                      // decomposed: the mark joins its kana
      {"\U0001F680\U0001F680\U0001F680\U0001F680", 8},
      {"\u231A\u231A\u231A", 6},
      {"\u0926\u0947\u0935\u0928\u093E\u0917\u0930\u0940", 7},  // a vowel sign of its own takes a cell
      {"a\\x1Bb", 6},
  };
  for (const Case& c : cases) EXPECT_EQ(shown_columns(c.shown, TextEncoding::utf8), c.columns) << c.shown;
  EXPECT_EQ(shown_columns("S\xC3\xA3o", TextEncoding::bytes), 4u);
}

// A text too long for its columns keeps what fits before the mark; an
// escape or a character is kept whole or left out.
TEST(ShownText, CutsToTheColumnsGivenWithAMark) {
  struct Case {
    std::string shown;
    std::size_t columns;
    TextEncoding form;
    std::string cut;
  };
  const Case cases[] = {
      {"Padaria", 7, TextEncoding::bytes, "Padaria"},
      {"Padaria", 6, TextEncoding::bytes, "Padar~"},
      {"Jos\\x82 Ltda", 6, TextEncoding::bytes, "Jos~"},
      {"a\\\\b", 3, TextEncoding::bytes, "a~"},
      {"S\xC3\xA3o Paulo", 4, TextEncoding::utf8, "S\xC3\xA3o~"},
      {"\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E", 4, TextEncoding::utf8, "\xE6\x97\xA5~"},
      {"abc", 0, TextEncoding::bytes, ""},
      // A character as a reader sees it stays whole.
      {"e\u0301e\u0301e\u0301", 2, TextEncoding::utf8, "e\u0301~"},
      {"\u30AB\u3099\u30B9", 3, TextEncoding::utf8, "\u30AB\u3099~"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(cut_to_columns(c.shown, c.columns, c.form, "~"), c.cut) << c.shown;
  }
  EXPECT_EQ(cut_from_left("estate/south", 6, TextEncoding::bytes, "~"), "~south");
  EXPECT_EQ(cut_from_left("\u30AB\u3099\u30B9", 3, TextEncoding::utf8, "~"), "~\u30B9");
}

// Written for a program, nothing is escaped: every byte goes out as it is.
TEST(ShownText, WrittenForAProgramKeepsEveryByte) {
  EXPECT_EQ(shown_name("back\\slash\t\x85", TextEncoding::utf8, EscapeStyle::none),
            "back\\slash\t\x85");
  EXPECT_EQ(shown_text("S\xC6o\x01\\", TextEncoding::utf8, EscapeStyle::none),
            "S\u00E3o\x01\\");
  EXPECT_EQ(shown_text("S\xC6o", TextEncoding::bytes, EscapeStyle::none), "S\xC6o");
}

}  // namespace
}  // namespace tools
