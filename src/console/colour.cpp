/*
 * Turns colour settings written as text into attribute bytes, background in the high nibble and
 * foreground in the low. A setting is split at commas, each entry at its first slash, and each
 * half is read as letters or a number. The remaining functions reduce a colour to plain or reverse
 * and test a switch-off string.
 */
#include "console/colour.h"

namespace console {
namespace {

constexpr std::uint8_t kBright = 0x08;
constexpr std::uint8_t kNibble = 0x0F;
// More entries than any screen use would need are not kept.
constexpr std::size_t kMostEntries = 64;

std::uint8_t letter_bits(char c) {
  switch (c) {
    case 'B': case 'b': return 0x01;
    case 'G': case 'g': return 0x02;
    case 'R': case 'r': return 0x04;
    case 'W': case 'w': return 0x07;
    default: return 0;  // N (black) and anything unknown add nothing
  }
}

// One half's colour from its letters or its number, bright marks ignored.
std::uint8_t half_colour(std::string_view half) {
  std::uint8_t bits = 0;
  int number = -1;
  for (char c : half) {
    if (c >= '0' && c <= '9') {
      number = (number < 0 ? 0 : number * 10) + (c - '0');
      // Capping after each digit keeps a long run of digits from overflowing: "112" goes 1, 11,
      // then 15.
      if (number > kNibble) number = kNibble;
    } else {
      bits |= letter_bits(c);
    }
  }
  if (number >= 0) bits |= static_cast<std::uint8_t>(number);
  return bits & kNibble;
}

bool contains(std::string_view text, char c) { return text.find(c) != std::string_view::npos; }

bool is_blank(std::string_view text) {
  return text.find_first_not_of(" \t") == std::string_view::npos;
}

}  // namespace

std::uint8_t colour_from_text(std::string_view text) {
  std::size_t slash = text.find('/');
  std::uint8_t foreground = half_colour(text.substr(0, slash));
  std::uint8_t background = slash == std::string_view::npos ? 0 : half_colour(text.substr(slash + 1));
  // The marks count wherever they stand in the entry, so "W+/B" and "W/B+" both give 0x1F.
  if (contains(text, '+')) foreground |= kBright;
  if (contains(text, '*')) background |= kBright;
  return static_cast<std::uint8_t>((background << 4) | foreground);
}

const std::vector<std::uint8_t>& default_colour_table() {
  static const std::vector<std::uint8_t> table = {0x07, 0x70, 0x00, 0x00, 0x70};
  return table;
}

std::vector<std::uint8_t> colour_table_from_text(std::string_view setting) {
  std::vector<std::uint8_t> table = default_colour_table();
  std::size_t index = 0;
  std::size_t start = 0;
  // A start equal to the size is still valid for substr and yields a blank last entry after a
  // trailing comma.
  while (start <= setting.size() && index < kMostEntries) {
    std::size_t comma = setting.find(',', start);
    std::string_view entry = setting.substr(start, comma == std::string_view::npos
                                                       ? std::string_view::npos
                                                       : comma - start);
    // A blank entry keeps its default but still takes its place: "W/B,,R" gives 0x17, 0x70, 0x04.
    if (!is_blank(entry)) {
      // Places skipped beyond the defaults are filled with 0.
      if (index >= table.size()) table.resize(index + 1, 0);
      table[index] = colour_from_text(entry);
    }
    ++index;
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  return table;
}

std::uint8_t without_colour(std::uint8_t colour) {
  // The background alone decides, so bright white on black, 0x0F, becomes 0x07.
  return (colour >> 4) == 0 ? kClearColour : kReverseColour;
}

std::uint8_t apart_from_without_colour(std::uint8_t colour) {
  return without_colour(colour) == kReverseColour ? kClearColour : kReverseColour;
}

bool colours_switched_off(const char* no_color) {
  // An empty string counts the same as null.
  return no_color != nullptr && *no_color != '\0';
}

}  // namespace console
