#include "tools/shared/display_width.h"

#include <utf8proc.h>

namespace tools {
namespace {

bool is_ascii(unsigned char byte) { return byte < 0x80; }

// The cells a terminal gives a character: utf8proc's width, but a vowel
// sign or other mark that takes room of its own (the spacing marks of
// Indic scripts) takes a cell, as terminals draw it.
std::size_t cells_of(utf8proc_int32_t c) {
  if (utf8proc_category(c) == UTF8PROC_CATEGORY_MC) return 1;
  return static_cast<std::size_t>(utf8proc_charwidth(c));
}

}  // namespace

Cluster cluster_at(std::string_view utf8, std::size_t at) {
  const auto* bytes = reinterpret_cast<const utf8proc_uint8_t*>(utf8.data());
  const auto size = static_cast<utf8proc_ssize_t>(utf8.size());
  // Most texts are ASCII, where a byte followed by another is a cluster.
  if (is_ascii(bytes[at]) && (at + 1 == utf8.size() || is_ascii(bytes[at + 1]))) return {1, 1};
  utf8proc_int32_t first = 0;
  const utf8proc_ssize_t first_length =
      utf8proc_iterate(bytes + at, size - static_cast<utf8proc_ssize_t>(at), &first);
  if (first_length <= 0) return {1, 1};
  std::size_t end = at + static_cast<std::size_t>(first_length);
  std::size_t cells = cells_of(first);
  utf8proc_int32_t state = 0;
  utf8proc_int32_t previous = first;
  while (end < utf8.size()) {
    utf8proc_int32_t next = 0;
    const utf8proc_ssize_t length =
        utf8proc_iterate(bytes + end, size - static_cast<utf8proc_ssize_t>(end), &next);
    if (length <= 0 || utf8proc_grapheme_break_stateful(previous, next, &state)) break;
    cells += cells_of(next);
    previous = next;
    end += static_cast<std::size_t>(length);
  }
  return {end - at, cells};
}

}  // namespace tools
