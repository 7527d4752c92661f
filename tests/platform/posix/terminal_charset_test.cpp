/*
 * Checks the conversions between code page 850 and UTF-8, the form in which single bytes are shown
 * on a terminal, and the choice of charset from the locale. The upper half of the code page is
 * compared with the C library's iconv, byte by byte; the other cases are tables of expected
 * results. The locale test changes LC_ALL for the whole process and puts it back at its end.
 */
#include "platform/terminal_charset.h"

#include <iconv.h>
#include <stdlib.h>

#include <gtest/gtest.h>

namespace platform {
namespace {

// The C library's own code page 850, one byte at a time.
std::string library_cp850_to_utf8(iconv_t cd, unsigned char byte) {
  char in[1] = {static_cast<char>(byte)};
  char out[8] = {};
  char* in_ptr = in;
  char* out_ptr = out;
  std::size_t in_left = 1, out_left = sizeof out;
  // An empty result stands for a byte that iconv could not convert.
  if (iconv(cd, &in_ptr, &in_left, &out_ptr, &out_left) == static_cast<std::size_t>(-1)) return "";
  // iconv lowers out_left by what it wrote: for 0xC6 it writes two bytes, leaving 6 of 8, so the
  // string has length 2.
  return std::string(out, sizeof out - out_left);
}

TEST(TerminalCharset, UpperHalfAgreesWithTheCLibrarysCodePage850) {
  iconv_t cd = iconv_open("UTF-8", "CP850");
  // iconv_open reports failure as -1 cast to its handle type, not as null.
  if (cd == reinterpret_cast<iconv_t>(-1)) GTEST_SKIP() << "no CP850 conversion here";
  for (int byte = 0x80; byte <= 0xFF; ++byte) {
    std::string library = library_cp850_to_utf8(cd, static_cast<unsigned char>(byte));
    std::string one(1, static_cast<char>(byte));
    EXPECT_EQ(cp850_to_utf8(one), library) << byte;
    EXPECT_EQ(cp850_from_utf8(library).bytes, one) << byte;
    // Only the shown form is left out for this byte; both conversions above have already been
    // checked for it.
    if (byte == 0xF0) continue;  // the terminal shows the soft hyphen as a hyphen
    std::string shown;
    append_shown_byte(shown, static_cast<std::uint8_t>(byte), true);
    EXPECT_EQ(shown, library) << byte;
  }
  iconv_close(cd);
}

// Conversion stops at the first character it cannot give and keeps the bytes before it. A
// well-formed character outside the code page is returned in missing, while broken UTF-8 sets
// malformed and leaves missing empty.
TEST(TerminalCharset, Utf8TextToCodePage850) {
  struct Case {
    std::string text;
    std::string bytes;  // what came before a failure
    std::optional<char32_t> missing;
    bool malformed;
  };
  const Case cases[] = {
      {"Padaria S\u00E3o Jorge", "Padaria S\xC6o Jorge", std::nullopt, false},
      {std::string("\x01\t\x7F", 3), std::string("\x01\t\x7F", 3), std::nullopt, false},
      {"\u250C\u2500\u00AD", "\xDA\xC4\xF0", std::nullopt, false},
      {"5 \u20AC", "5 ", U'\u20AC', false},
      {"a\U0001F600", "a", U'\U0001F600', false},
      {"a\xC3", "a", std::nullopt, true},            // cut short
      {"a\xE3o", "a", std::nullopt, true},           // code page 850 bytes, not UTF-8
      {"\xC0\xAF", "", std::nullopt, true},          // overlong
      {"\xED\xA0\x80", "", std::nullopt, true},      // a surrogate
      {"\xF4\x90\x80\x80", "", std::nullopt, true},  // beyond U+10FFFF
  };
  for (const Case& c : cases) {
    Cp850Text converted = cp850_from_utf8(c.text);
    EXPECT_EQ(converted.bytes, c.bytes) << c.text;
    EXPECT_EQ(converted.missing, c.missing) << c.text;
    EXPECT_EQ(converted.malformed, c.malformed) << c.text;
  }
}

TEST(TerminalCharset, ShownBytes) {
  struct Case {
    std::uint8_t byte;
    bool utf8;
    std::string shown;
  };
  const Case cases[] = {
      {'A', true, "A"},         {0xC6, true, "\xC3\xA3"},      {0xDA, true, "\xE2\x94\x8C"},
      {0x00, true, " "},        {0x1B, true, "\xE2\x86\x90"}, {0x7F, true, "\xE2\x8C\x82"},
      {0xF0, true, "-"},        {0xF0, false, "-"},        {0xC6, false, "a"},           {0xDA, false, "+"},
      {0xC4, false, "-"},       {0xB3, false, "|"},           {0x1B, false, "?"},
      {0x9B, false, "o"},
  };
  for (const Case& c : cases) {
    std::string shown;
    append_shown_byte(shown, c.byte, c.utf8);
    EXPECT_EQ(shown, c.shown) << int(c.byte) << " utf8 " << c.utf8;
  }
  EXPECT_EQ(cp850_from_unicode(0x00E3), 0xC6);
  // A character without a place in the code page gives no value, not a substitute byte.
  EXPECT_EQ(cp850_from_unicode(0x20AC), std::nullopt);
}

TEST(TerminalCharset, LocaleCharsetFromTheEnvironment) {
  const char* saved = std::getenv("LC_ALL");
  // Copied before the first setenv, which may invalidate the pointer that getenv returned.
  std::string kept = saved ? saved : "";
  setenv("LC_ALL", "C.UTF-8", 1);
  EXPECT_TRUE(locale_is_utf8());
  setenv("LC_ALL", "C", 1);
  EXPECT_FALSE(locale_is_utf8());
  setenv("LC_ALL", "POSIX", 1);
  EXPECT_FALSE(locale_is_utf8());
  setenv("LC_ALL", "xx_NOWHERE.utf8", 1);  // not installed: judged by name
  EXPECT_TRUE(locale_is_utf8());
  setenv("LC_ALL", "xx_NOWHERE.ISO-8859-1@euro", 1);
  EXPECT_FALSE(locale_is_utf8());
  setenv("LC_ALL", "xx_NOWHERE.UTF-8@euro", 1);
  EXPECT_TRUE(locale_is_utf8());
  setenv("LC_ALL", "xx_NOWHERE", 1);  // no character set named, none installed
  EXPECT_FALSE(locale_is_utf8());
  // A variable that was not set is removed again, since an empty LC_ALL is not the same as none.
  if (saved) setenv("LC_ALL", kept.c_str(), 1); else unsetenv("LC_ALL");
}

}  // namespace
}  // namespace platform
