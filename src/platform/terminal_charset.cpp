/*
 * Converts between code page 850 bytes, Unicode and UTF-8, and chooses what a terminal shows for a
 * byte. One table of the upper 128 bytes serves both directions: indexed by byte to reach Unicode,
 * searched by value to come back. UTF-8 input is cut into sequences by a strict decoder and mapped
 * one character at a time, up to the first that fails. For display, glyphs replace the control
 * bytes, and a parallel ASCII table stands in where the terminal is not UTF-8.
 */
#include "platform/terminal_charset.h"

#include <array>
#include <string>
#include <string_view>

namespace platform {
namespace {

// The glyphs of the control bytes 0x00-0x1F on a text-mode screen.
constexpr std::array<char32_t, 32> kControlGlyphs = {
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,
};

constexpr char32_t kDeleteGlyph = 0x2302;

// Code page 850, bytes 0x80-0xFF.
constexpr std::array<char32_t, 128> kUpperHalf = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,  // 0x80
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,  // 0x90
    0x00FF, 0x00D6, 0x00DC, 0x00F8, 0x00A3, 0x00D8, 0x00D7, 0x0192,
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,  // 0xA0
    0x00BF, 0x00AE, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x00C1, 0x00C2, 0x00C0,  // 0xB0
    0x00A9, 0x2563, 0x2551, 0x2557, 0x255D, 0x00A2, 0x00A5, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x00E3, 0x00C3,  // 0xC0
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x00A4,
    0x00F0, 0x00D0, 0x00CA, 0x00CB, 0x00C8, 0x0131, 0x00CD, 0x00CE,  // 0xD0
    0x00CF, 0x2518, 0x250C, 0x2588, 0x2584, 0x00A6, 0x00CC, 0x2580,
    0x00D3, 0x00DF, 0x00D4, 0x00D2, 0x00F5, 0x00D5, 0x00B5, 0x00FE,  // 0xE0
    0x00DE, 0x00DA, 0x00DB, 0x00D9, 0x00FD, 0x00DD, 0x00AF, 0x00B4,
    0x00AD, 0x00B1, 0x2017, 0x00BE, 0x00B6, 0x00A7, 0x00F7, 0x00B8,  // 0xF0
    0x00B0, 0x00A8, 0x00B7, 0x00B9, 0x00B3, 0x00B2, 0x25A0, 0x00A0,
};

// ASCII stand-ins for 0x80-0xFF on a terminal that is not UTF-8: the base
// letter of an accented one, "+", "-", "|", "=" for box drawing, "#" for
// blocks.
constexpr const char* kAsciiUpperHalf =
    "CueaaaaceeeiiiAA"
    "EaAooouuyOUoLOxf"
    "aiounNao?R-?\?!<>"
    "###|+AAAc+|++cY+"
    "++++-+aA+++++=+*"
    "dDEEEiIII++##|I#"
    "OsOOoOupPUUUyY-'"
    "-+_?PS/,o\".132# ";

constexpr char kAsciiControlStandIn = '?';

constexpr std::uint8_t kSoftHyphen = 0xF0;
constexpr char32_t kHyphen = 0x002D;

// The length of a UTF-8 sequence from its first byte; 0 for a byte that
// cannot begin one.
std::size_t utf8_sequence_length(unsigned char lead) {
  if (lead < 0x80) return 1;
  // 0xC0 and 0xC1 could only begin overlong forms of ASCII, and leads above 0xF4 only values
  // beyond U+10FFFF, so both are refused here.
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

}  // namespace

Utf8Sequence first_utf8_sequence(std::string_view bytes) {
  using State = Utf8Sequence::State;
  const auto lead = static_cast<unsigned char>(bytes.front());
  const std::size_t length = utf8_sequence_length(lead);
  if (length == 0) return {State::malformed, 1};
  // The shift leaves the lead's payload bits: length 2 keeps five (0x1F), 3 keeps four (0x0F), 4
  // keeps three (0x07).
  char32_t cp = length == 1 ? lead : lead & (0x7F >> length);
  for (std::size_t i = 1; i < length; ++i) {
    if (i >= bytes.size()) return {State::cut_short, i};
    const auto next = static_cast<unsigned char>(bytes[i]);
    // The length leaves out the offending byte, which may itself begin the next sequence.
    if ((next & 0xC0) != 0x80) return {State::malformed, i};
    cp = (cp << 6) | (next & 0x3F);
  }
  // Indexed by length, the smallest value that needs that many bytes. 0xE0 0x80 0x80 decodes to 0,
  // below 0x800, and is refused as overlong.
  constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
  if (cp < kSmallest[length] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
    return {State::malformed, length};
  }
  return {State::character, length, cp};
}

char32_t cp850_character(std::uint8_t byte) {
  return byte < 0x80 ? char32_t{byte} : kUpperHalf[byte - 0x80];
}

char32_t cp850_glyph(std::uint8_t byte) {
  if (byte < 0x20) return kControlGlyphs[byte];
  if (byte == 0x7F) return kDeleteGlyph;
  // Most terminals give the soft hyphen no width, which would shift the
  // rest of the row by one cell.
  if (byte == kSoftHyphen) return kHyphen;
  return cp850_character(byte);
}

std::optional<std::uint8_t> cp850_from_unicode(char32_t code_point) {
  if (code_point >= 0x20 && code_point < 0x7F) return static_cast<std::uint8_t>(code_point);
  // Control characters and 0x7F reach this search too and find nothing, as the table holds no
  // value below 0xA0. The control glyphs U+00B6 and U+00A7 do have entries, so they come back as
  // 0xF4 and 0xF5, not as control bytes.
  for (std::size_t i = 0; i < kUpperHalf.size(); ++i) {
    if (kUpperHalf[i] == code_point) return static_cast<std::uint8_t>(0x80 + i);
  }
  return std::nullopt;
}

std::string cp850_to_utf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  // The cast comes first because a signed char would turn bytes from 0x80 on into negative values.
  for (char c : bytes) append_utf8(out, cp850_character(static_cast<std::uint8_t>(c)));
  return out;
}

Cp850Text cp850_from_utf8(std::string_view text) {
  Cp850Text result;
  // Enough for the whole result, since each sequence of one to four bytes gives a single byte.
  result.bytes.reserve(text.size());
  for (std::size_t at = 0; at < text.size();) {
    const Utf8Sequence sequence = first_utf8_sequence(text.substr(at));
    if (sequence.state != Utf8Sequence::State::character) {
      result.malformed = true;
      return result;
    }
    const char32_t cp = sequence.code_point;
    // ASCII bypasses the lookup, which has no answer for control characters: a line feed would
    // otherwise be reported as missing.
    std::optional<std::uint8_t> byte =
        cp < 0x80 ? std::optional<std::uint8_t>(static_cast<std::uint8_t>(cp))
                  : cp850_from_unicode(cp);
    if (!byte) {
      result.missing = cp;
      return result;
    }
    result.bytes += static_cast<char>(*byte);
    at += sequence.length;
  }
  return result;
}

// Takes the code point as valid, without checking for surrogates or values beyond U+10FFFF. Each
// continuation byte carries six bits, highest first: U+2502 becomes 0xE2 0x94 0x82.
void append_utf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

void append_shown_byte(std::string& out, std::uint8_t byte, bool utf8) {
  if (byte >= 0x20 && byte < 0x7F) {
    out += static_cast<char>(byte);
  } else if (utf8) {
    append_utf8(out, cp850_glyph(byte));
  } else if (byte >= 0x80) {
    // Both upper-half tables share this index and must stay in step: 0x82 is entry 2, U+00E9 in
    // one and "e" in the other.
    out += kAsciiUpperHalf[byte - 0x80];
  } else {
    out += byte == 0 ? ' ' : kAsciiControlStandIn;
  }
}

}  // namespace platform
