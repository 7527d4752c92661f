#include "tools/shared/shown_text.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <iterator>
#include <vector>

#include "platform/terminal_charset.h"
#include "tools/shared/display_width.h"
#include "tools/shared/tool_failure.h"

namespace tools {
namespace {

constexpr char kBackslash = '\\';
constexpr std::uint8_t kFirstPrintable = 0x20;
constexpr std::uint8_t kDelete = 0x7F;
constexpr std::uint8_t kFirstUpper = 0x80;
// The C1 controls, U+0080 to U+009F, or the bytes of those values.
constexpr char32_t kFirstC1 = 0x80;
constexpr char32_t kLastC1 = 0x9F;

#ifdef _WIN32
constexpr bool kBackslashSeparates = true;
#else
constexpr bool kBackslashSeparates = false;
#endif

bool is_control(char32_t c) {
  return c < kFirstPrintable || c == kDelete || (c >= kFirstC1 && c <= kLastC1);
}

void append_escape(std::string& out, std::uint8_t byte, EscapeStyle style) {
  if (style == EscapeStyle::tab_separated) {
    switch (byte) {
      case '\t': out += "\\t"; return;
      case '\n': out += "\\n"; return;
      case '\r': out += "\\r"; return;
      default: break;
    }
  }
  char escaped[5];
  std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
  out += escaped;
}

void append_escapes(std::string& out, std::string_view bytes, EscapeStyle style) {
  for (char c : bytes) append_escape(out, static_cast<std::uint8_t>(c), style);
}

// A byte as itself, where it is not escaped: in the bytes and escapes forms
// (the escapes form escaping every byte above 0x7E).
bool escaped_as_byte(TextEncoding form, std::uint8_t byte) {
  if (is_control(byte)) return true;
  return form == TextEncoding::escapes && byte >= kFirstUpper;
}

std::string code_point_text(char32_t cp) {
  char text[16];
  std::snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(cp));
  return text;
}

// One well-formed UTF-8 character, or the bytes of a broken one, from a
// name shown in the utf8 form.
void append_name_character(std::string& out, std::string_view rest, std::size_t& used,
                           EscapeStyle style) {
  const platform::Utf8Sequence sequence = platform::first_utf8_sequence(rest);
  used = std::max<std::size_t>(sequence.length, 1);
  const std::string_view bytes = rest.substr(0, used);
  if (sequence.state == platform::Utf8Sequence::State::character &&
      !is_control(sequence.code_point)) {
    out += bytes;
  } else {
    append_escapes(out, bytes, style);
  }
}

// The length of the piece of a shown text that starts at `at`, and the
// columns it takes: an escape, a character, or a byte.
struct Piece {
  std::size_t length;
  std::size_t columns;
};

Piece piece_at(std::string_view shown, std::size_t at, TextEncoding form) {
  if (shown[at] == kBackslash && at + 1 < shown.size()) {
    const std::size_t length = shown[at + 1] == 'x' ? 4 : 2;
    const std::size_t fitting = std::min(length, shown.size() - at);
    return {fitting, fitting};
  }
  if (form != TextEncoding::utf8) return {1, 1};
  const Cluster cluster = cluster_at(shown, at);
  return {cluster.length, cluster.cells};
}

// The pieces of a shown text, in order.
std::vector<Piece> pieces_of(std::string_view shown, TextEncoding form) {
  std::vector<Piece> pieces;
  for (std::size_t at = 0; at < shown.size();) {
    pieces.push_back(piece_at(shown, at, form));
    at += pieces.back().length;
  }
  return pieces;
}

}  // namespace

TextEncoding locale_text_encoding() {
  return platform::locale_is_utf8() ? TextEncoding::utf8 : TextEncoding::bytes;
}

std::string shown_text(std::string_view cp850, TextEncoding form, EscapeStyle style) {
  if (style == EscapeStyle::none) {
    return form == TextEncoding::utf8 ? platform::cp850_to_utf8(cp850)
                                      : std::string(cp850);
  }
  std::string out;
  out.reserve(cp850.size());
  for (char c : cp850) {
    auto byte = static_cast<std::uint8_t>(c);
    if (c == kBackslash) {
      out += "\\\\";
    } else if (form == TextEncoding::utf8 && byte >= kFirstUpper) {
      // Code page 850 has no control above 0x7F: every such byte is a
      // character that shows.
      platform::append_utf8(out, platform::cp850_character(byte));
    } else if (escaped_as_byte(form, byte)) {
      append_escape(out, byte, style);
    } else {
      out += c;
    }
  }
  return out;
}

namespace {

// A name's bytes for showing; a backslash as itself where `backslashes`
// is false (the text's escapes are made already).
std::string shown_bytes(std::string_view name, TextEncoding form, EscapeStyle style,
                        bool backslashes) {
  std::string out;
  out.reserve(name.size());
  for (std::size_t i = 0; i < name.size();) {
    const char c = name[i];
    const auto byte = static_cast<std::uint8_t>(c);
    std::size_t used = 1;
    if (c == kBackslash) {
      // Tab-separated values keep their escapes unambiguous everywhere.
      const bool as_itself = !backslashes || (kBackslashSeparates && style == EscapeStyle::hex);
      out += as_itself ? "\\" : "\\\\";
    } else if (form == TextEncoding::utf8 && byte >= kFirstUpper) {
      append_name_character(out, name.substr(i), used, style);
    } else if (escaped_as_byte(form, byte)) {
      append_escape(out, byte, style);
    } else {
      out += c;
    }
    i += used;
  }
  return out;
}

}  // namespace

std::string shown_name(std::string_view name, TextEncoding form, EscapeStyle style) {
  if (style == EscapeStyle::none) return std::string(name);
  return shown_bytes(name, form, style, true);
}

std::string shown_given(std::string_view given) {
  return shown_name(given, locale_text_encoding());
}

std::string controls_escaped(std::string_view message, TextEncoding form) {
  return shown_bytes(message, form, EscapeStyle::hex, false);
}

namespace {

// Whether every byte is ASCII: then each byte, escapes included, takes
// one column, and no character joins another.
bool is_ascii(std::string_view shown) {
  return std::all_of(shown.begin(), shown.end(),
                     [](char c) { return static_cast<std::uint8_t>(c) < kFirstUpper; });
}

}  // namespace

std::size_t shown_columns(std::string_view shown, TextEncoding form) {
  if (form != TextEncoding::utf8 || is_ascii(shown)) return shown.size();
  std::size_t columns = 0;
  for (std::size_t at = 0; at < shown.size();) {
    const Piece piece = piece_at(shown, at, form);
    columns += piece.columns;
    at += piece.length;
  }
  return columns;
}

std::string cut_to_columns(std::string_view shown, std::size_t columns, TextEncoding form,
                           std::string_view mark) {
  if (shown_columns(shown, form) <= columns) return std::string(shown);
  if (columns == 0) return {};
  std::string cut;
  std::size_t used = 0;
  for (std::size_t at = 0; at < shown.size();) {
    const Piece piece = piece_at(shown, at, form);
    if (used + piece.columns > columns - 1) break;
    cut += shown.substr(at, piece.length);
    used += piece.columns;
    at += piece.length;
  }
  // The mark stands against the last word kept.
  while (!cut.empty() && cut.back() == ' ') cut.pop_back();
  return cut + std::string(mark);
}

std::string cut_from_left(std::string_view shown, std::size_t columns, TextEncoding form,
                          std::string_view mark) {
  if (shown_columns(shown, form) <= columns) return std::string(shown);
  if (columns == 0) return {};
  const std::vector<Piece> pieces = pieces_of(shown, form);
  std::size_t start = shown.size();
  std::size_t used = 0;
  for (auto piece = pieces.rbegin(); piece != pieces.rend(); ++piece) {
    if (used + piece->columns > columns - 1) break;
    used += piece->columns;
    start -= piece->length;
  }
  return std::string(mark) + std::string(shown.substr(start));
}

std::string stored_text(std::string_view given, TextEncoding form, std::string_view what) {
  if (form != TextEncoding::utf8) return std::string(given);
  platform::Cp850Text converted = platform::cp850_from_utf8(given);
  if (converted.malformed) {
    throw UsageError(std::string(what) +
                     ": the text is not UTF-8, as the locale says it is; --bytes stores "
                     "the bytes as given");
  }
  if (converted.missing) {
    std::string character;
    platform::append_utf8(character, *converted.missing);
    throw UsageError(std::string(what) + ": code page 850 has no \"" + character + "\" (" +
                     code_point_text(*converted.missing) +
                     "); --bytes stores the bytes as given");
  }
  return converted.bytes;
}

}  // namespace tools
