// Code page 850 and the character set of the user's locale.
//
// Texts stay code page 850 bytes everywhere; only what a person reads is
// converted. On a UTF-8 terminal the terminal driver shows every byte as
// its code-page-850 character (box drawing, accented letters), and the
// control bytes as the glyphs the text-mode screen gave them. On any other
// terminal the printable ASCII bytes are shown as they are and every other
// byte as a plain ASCII stand-in, so no byte ever reaches the terminal as a
// control. A stream in a UTF-8 locale gets the bytes 0x80-0xFF as the UTF-8
// of their characters and every other byte as it is.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// The Unicode character of a code-page-850 byte; below 0x80 the byte's own
// value, control bytes included.
char32_t cp850_character(std::uint8_t byte);

// The Unicode character of a code-page-850 byte as a text-mode screen shows
// it (0x00 as a blank, 0x01-0x1F and 0x7F as their glyphs, the soft hyphen
// as a hyphen).
char32_t cp850_glyph(std::uint8_t byte);

// The code-page-850 byte of a printable Unicode character, when it has one.
std::optional<std::uint8_t> cp850_from_unicode(char32_t code_point);

// Code-page-850 bytes as UTF-8: each byte's cp850_character.
std::string cp850_to_utf8(std::string_view bytes);

// UTF-8 text as code-page-850 bytes; ASCII, control characters included,
// stays as it is. On failure `bytes` holds what came before it.
struct Cp850Text {
  std::string bytes;
  std::optional<char32_t> missing;  // a character code page 850 lacks
  bool malformed = false;           // the text is not well-formed UTF-8
  bool ok() const { return !missing && !malformed; }
};
Cp850Text cp850_from_utf8(std::string_view text);

// Appends the UTF-8 form of a code point.
void append_utf8(std::string& out, char32_t code_point);

// The first UTF-8 sequence of some bytes (at least one).
struct Utf8Sequence {
  enum class State {
    character,  // well-formed: `code_point`
    cut_short,  // the bytes end inside it; `length` is what is there
    malformed,  // a byte that cannot begin one or a bad continuation byte
                // (`length` is what comes before it), or an overlong form,
                // a surrogate or a value beyond U+10FFFF (`length` is all of it)
  };
  State state = State::malformed;
  std::size_t length = 0;
  char32_t code_point = 0;
};
Utf8Sequence first_utf8_sequence(std::string_view bytes);

// Appends what the terminal shows for a byte: its glyph in UTF-8 when
// `utf8`, else an ASCII stand-in.
void append_shown_byte(std::string& out, std::uint8_t byte, bool utf8);

// Whether the locale's character set (LC_ALL, LC_CTYPE, LANG) is UTF-8.
// Reads the environment without changing the process's locale.
bool locale_is_utf8();

}  // namespace platform
