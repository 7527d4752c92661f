// How the terminal shows the bytes of the screen model.
//
// Texts stay code page 850 bytes everywhere; only the terminal driver turns
// a byte into what the terminal shows. On a UTF-8 terminal every byte is
// shown as its code-page-850 character (box drawing, accented letters),
// and the control bytes as the glyphs the text-mode screen gave them. On
// any other terminal the printable ASCII bytes are shown as they are and
// every other byte as a plain ASCII stand-in, so no byte ever reaches the
// terminal as a control.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace platform {

// The Unicode character of a code-page-850 byte as a text-mode screen shows
// it (0x00 as a blank, 0x01-0x1F and 0x7F as their glyphs).
char32_t cp850_glyph(std::uint8_t byte);

// The code-page-850 byte of a Unicode character, when it has one.
std::optional<std::uint8_t> cp850_from_unicode(char32_t code_point);

// Appends the UTF-8 form of a code point.
void append_utf8(std::string& out, char32_t code_point);

// Appends what the terminal shows for a byte: its glyph in UTF-8 when
// `utf8`, else an ASCII stand-in.
void append_shown_byte(std::string& out, std::uint8_t byte, bool utf8);

// Whether the locale's character set (LC_ALL, LC_CTYPE, LANG) is UTF-8.
// Reads the environment without changing the process's locale.
bool locale_is_utf8();

}  // namespace platform
