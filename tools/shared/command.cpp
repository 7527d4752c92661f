/*
 * Holds the small helpers that commands share for wording errors, choosing text encodings and
 * measuring the terminal.
 */
#include "tools/shared/command.h"

#include <cstdlib>

#include "platform/terminal_io.h"

namespace tools {

std::string error_line(std::string_view message) {
  return kProgram + controls_escaped(message, locale_text_encoding()) + '\n';
}

TextEncoding given_encoding(const CommandLine& line, TextEncoding locale) {
  return line.has("--bytes") ? TextEncoding::bytes : locale;
}

// With --bytes, given texts are read as bytes but shown ones are written as escapes, hence two
// functions.
TextEncoding shown_encoding(const CommandLine& line, TextEncoding locale) {
  return line.has("--bytes") ? TextEncoding::escapes : locale;
}

std::optional<std::size_t> terminal_width(int fd) {
  constexpr unsigned long kWidest = 100000;
  if (!platform::is_terminal(fd)) return std::nullopt;
  if (const char* columns = std::getenv("COLUMNS")) {
    char* end = nullptr;
    const unsigned long value = std::strtoul(columns, &end, 10);
    // "120" is taken; "", "80x", "0" and "100000" each fail a test here and leave the answer to
    // the terminal itself.
    if (end != columns && *end == '\0' && value > 0 && value < kWidest) return value;
  }
  const int told = platform::terminal_size(fd).columns;
  return told > 0 ? std::optional<std::size_t>(static_cast<std::size_t>(told)) : std::nullopt;
}

}  // namespace tools
