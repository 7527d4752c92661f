#include "tools/shared/shown_text.h"

#include <cstdint>
#include <cstdio>

#include "platform/terminal_charset.h"
#include "tools/shared/tool_failure.h"

namespace tools {
namespace {

constexpr char kBackslash = '\\';
constexpr std::uint8_t kFirstPrintable = 0x20;
constexpr std::uint8_t kDelete = 0x7F;
constexpr std::uint8_t kFirstUpper = 0x80;

void append_escape(std::string& out, std::uint8_t byte) {
  char escaped[5];
  std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
  out += escaped;
}

bool escaped_in(TextForm form, std::uint8_t byte) {
  if (byte < kFirstPrintable || byte == kDelete) return true;
  return form == TextForm::escapes && byte >= kFirstUpper;
}

std::string code_point_text(char32_t cp) {
  char text[16];
  std::snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(cp));
  return text;
}

}  // namespace

TextForm locale_text_form() {
  return platform::locale_is_utf8() ? TextForm::utf8 : TextForm::bytes;
}

std::string shown_text(std::string_view cp850, TextForm form) {
  std::string out;
  out.reserve(cp850.size());
  for (char c : cp850) {
    auto byte = static_cast<std::uint8_t>(c);
    if (c == kBackslash) {
      out += "\\\\";
    } else if (escaped_in(form, byte)) {
      append_escape(out, byte);
    } else if (form == TextForm::utf8 && byte >= kFirstUpper) {
      platform::append_utf8(out, platform::cp850_character(byte));
    } else {
      out += c;
    }
  }
  return out;
}

std::size_t shown_columns(std::string_view shown, TextForm form) {
  if (form != TextForm::utf8) return shown.size();
  std::size_t columns = 0;
  for (char c : shown) {
    // Every byte but a continuation byte begins a character.
    if ((static_cast<std::uint8_t>(c) & 0xC0) != 0x80) ++columns;
  }
  return columns;
}

std::string stored_text(std::string_view given, TextForm form, std::string_view what) {
  if (form != TextForm::utf8) return std::string(given);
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
