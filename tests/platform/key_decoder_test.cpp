/*
 * Checks how raw terminal input bytes become keys. The decoder takes the bytes so far, the time
 * waited and whether the input is UTF-8, and tells whether a key is complete, which one it is and
 * how many bytes it used up. Because a lone Escape is also the start of longer sequences, time
 * decides between waiting for more and settling for what is there. It is called as a plain
 * function of its arguments, so the tests need no terminal or clock.
 */
#include "platform/key_decoder.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

using std::chrono::milliseconds;

TEST(KeyDecoder, ByteSequences) {
  struct Case {
    std::string bytes;
    int elapsed_ms;
    bool complete;
    KeyCode code;
    std::size_t consumed;
    int character = 0;
    int row = 0, column = 0;
  };
  // A wait of exactly the timeout already counts as over.
  const milliseconds late = kEscapeTimeout;
  // A mouse report gives column before row, both counted from 1: "13;5" becomes row 4, column 12.
  // Zero is therefore refused, and so is a number of seven digits. UTF-8 letters come out as
  // single-byte codes, and those without one give "other" with their whole length used up. A bad
  // continuation uses only the lead byte, so the "A" (0x41) after it can still be decoded as a
  // key; likewise Escape before "a" uses one byte. An unfinished sequence is given up at 64 bytes:
  // two and 62 digits, even before the timeout.
  const Case cases[] = {
      {"\r", 0, true, KeyCode::enter, 1},
      {"\n", 0, true, KeyCode::enter, 1},
      {"\t", 0, true, KeyCode::tab, 1},
      {" ", 0, true, KeyCode::space, 1},
      {"r", 0, true, KeyCode::character, 1, 'r'},
      {"Rx", 0, true, KeyCode::character, 1, 'R'},
      {"\x1b[Z", 0, true, KeyCode::shift_tab, 3},
      {"\x1b[A", 0, true, KeyCode::up, 3},
      {"\x1b[B", 0, true, KeyCode::down, 3},
      {"\x1b[C", 0, true, KeyCode::right, 3},
      {"\x1b[D", 0, true, KeyCode::left, 3},
      {"\x1bOD", 0, true, KeyCode::left, 3},
      {"\x1b[1;2C", 0, true, KeyCode::right, 6},
      {"\x1b[15~", 0, true, KeyCode::other, 5},
      {"\x1b", 10, false, KeyCode::none, 0},
      {"\x1b", static_cast<int>(late.count()), true, KeyCode::escape, 1},
      {"\x1b[", 10, false, KeyCode::none, 0},
      {"\x1b[1;", 10, false, KeyCode::none, 0},
      {"\x1b" "a", 0, true, KeyCode::escape, 1},
      {"\x1b\x1b[A", 0, true, KeyCode::escape, 1},
      {"\x1b[<0;13;5M", 0, true, KeyCode::mouse_left, 10, 0, 4, 12},
      {"\x1b[<4;1;1M", 0, true, KeyCode::mouse_left, 9, 0, 0, 0},     // with Shift
      {"\x1b[<0;13;5m", 0, true, KeyCode::other, 10},                 // release
      {"\x1b[<2;13;5M", 0, true, KeyCode::other, 10},                 // right button
      {"\x1b[<32;13;5M", 0, true, KeyCode::other, 11},                // motion
      {"\x1b[<64;13;5M", 0, true, KeyCode::other, 11},                // wheel
      {"\x1b[<0;13", 10, false, KeyCode::none, 0},
      {"\xC3\xA3", 0, true, KeyCode::character, 2, 0xC6},            // ã
      {"\xC3\x87", 0, true, KeyCode::character, 2, 0x80},            // Ç, the first byte
      {"\xC2\xA0", 0, true, KeyCode::character, 2, 0xFF},            // no-break space, the last
      {"\xE2\x94\x8C", 0, true, KeyCode::character, 3, 0xDA},        // ┌
      {"\xC3", 10, false, KeyCode::none, 0},
      {"\xC3", static_cast<int>(late.count()), true, KeyCode::other, 1},
      {"\xE2\x82\xAC", 0, true, KeyCode::other, 3},                  // € has no byte
      {"\xE0\x83\xA9", 0, true, KeyCode::other, 3},                  // é written overlong
      {"\xF0\x80\x83\xA9", 0, true, KeyCode::other, 4},              // é written overlong
      {"\xED\xA0\x80", 0, true, KeyCode::other, 3},                  // a surrogate
      {"\xC3\x41", 0, true, KeyCode::other, 1},                      // a bad continuation
      {"\xFF", 0, true, KeyCode::other, 1},
      {"\x03", 0, true, KeyCode::other, 1},
      {"\x7f", 0, true, KeyCode::other, 1},
      // The ends of the printable range, of a sequence's parameter and final
      // bytes, and of a mouse report's numbers.
      {"!", 0, true, KeyCode::character, 1, '!'},
      {"~", 0, true, KeyCode::character, 1, '~'},
      {"\x1b[ ?@", 0, true, KeyCode::other, 5},
      {"\x1b[1\x7f", 0, true, KeyCode::other, 3},
      {"\x1bO", 10, false, KeyCode::none, 0},
      {"\x1bO", static_cast<int>(late.count()), true, KeyCode::escape, 1},
      {"\x1b[<0;0;5M", 0, true, KeyCode::other, 9},
      {"\x1b[<0;13;0M", 0, true, KeyCode::other, 10},
      {"\x1b[<0;100000;5M", 0, true, KeyCode::mouse_left, 14, 0, 4, 99999},
      {"\x1b[<0;1000000;5M", 0, true, KeyCode::other, 15},
      {"\x1b[" + std::string(61, '1'), 10, false, KeyCode::none, 0},
      {"\x1b[" + std::string(62, '1'), 10, true, KeyCode::other, 64},
  };
  for (const Case& c : cases) {
    // The bytes are printed in escaped form, since raw Escape sequences would act on the terminal
    // showing a failure.
    SCOPED_TRACE(testing::PrintToString(c.bytes));
    DecodedKey d = decode_key(c.bytes, milliseconds(c.elapsed_ms), true);
    EXPECT_EQ(d.complete, c.complete);
    // For an unfinished key only the flag is checked; the code and count in those rows are not
    // compared.
    if (!c.complete) continue;
    EXPECT_EQ(d.key.code, c.code);
    EXPECT_EQ(d.consumed, c.consumed);
    EXPECT_EQ(d.key.character, c.character);
    EXPECT_EQ(d.key.row, c.row);
    EXPECT_EQ(d.key.column, c.column);
  }
}

// 0xC6 is a lead byte in UTF-8 and would have to wait for a second byte, but here it is a whole
// character at once.
TEST(KeyDecoder, WithoutUtf8HighBytesAreCharactersAsTheyCome) {
  DecodedKey d = decode_key("\xC6", milliseconds(0), false);
  EXPECT_EQ(d.key.code, KeyCode::character);
  EXPECT_EQ(d.key.character, 0xC6);
  EXPECT_EQ(d.key.character_code(), 0xC6);
}

TEST(KeyDecoder, AnUnfinishedSequenceIsNotWaitedForForever) {
  // After the timeout all four bytes are used up together, so "[12" does not turn up as typed
  // characters.
  DecodedKey d = decode_key("\x1b[12", kEscapeTimeout, true);
  EXPECT_TRUE(d.complete);
  EXPECT_EQ(d.key.code, KeyCode::other);
  EXPECT_EQ(d.consumed, 4u);
  // The replacement leaves one Escape, a bracket and 78 digits, 80 bytes in all. No time has
  // passed, so it is the length that ends the wait.
  EXPECT_EQ(decode_key(std::string(80, '\x1b').replace(1, 79, "[" + std::string(78, '1')),
                       milliseconds(0), true).key.code,
            KeyCode::other);
  // Space has a key code of its own but still stands for a character, while Enter stands for none.
  EXPECT_EQ((Key{KeyCode::space}).character_code(), 0x20);
  EXPECT_FALSE((Key{KeyCode::enter}).character_code().has_value());
}

}  // namespace
}  // namespace platform
