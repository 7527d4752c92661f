// Where no utf8proc is at hand (the Windows build), a cluster is a
// character with the combining marks after it, and the cells come from a
// table of the blocks that are wide or combine: close to what a console
// shows for the scripts a name is likely written in, though it knows
// nothing of emoji sequences or of the clusters of Indic scripts.
#include "tools/shared/display_width.h"

#include <algorithm>
#include <iterator>

#include "platform/terminal_charset.h"

namespace tools {
namespace {

struct Range {
  char32_t first, last;
};

constexpr Range kCombining[] = {{0x0300, 0x036F}, {0x0483, 0x0489}, {0x0591, 0x05BD},
                                {0x0610, 0x061A}, {0x064B, 0x065F}, {0x0900, 0x0903},
                                {0x093A, 0x094F}, {0x0E31, 0x0E31}, {0x0E34, 0x0E3A},
                                {0x0E47, 0x0E4E}, {0x1AB0, 0x1AFF}, {0x1DC0, 0x1DFF},
                                {0x200B, 0x200F}, {0x20D0, 0x20FF}, {0x3099, 0x309A},
                                {0xFE00, 0xFE0F}, {0xFE20, 0xFE2F}};
constexpr Range kWide[] = {{0x1100, 0x115F},   {0x231A, 0x231B},   {0x2E80, 0x303E},
                           {0x3041, 0x3098},   {0x309B, 0x33FF},   {0x3400, 0x4DBF},
                           {0x4E00, 0x9FFF},   {0xA000, 0xA4CF},   {0xAC00, 0xD7A3},
                           {0xF900, 0xFAFF},   {0xFE30, 0xFE4F},   {0xFF00, 0xFF60},
                           {0xFFE0, 0xFFE6},   {0x1F300, 0x1F64F}, {0x1F680, 0x1F6FF},
                           {0x1F900, 0x1F9FF}, {0x20000, 0x3FFFD}};

template <std::size_t N>
bool in_ranges(const Range (&ranges)[N], char32_t c) {
  return std::any_of(std::begin(ranges), std::end(ranges),
                     [c](const Range& r) { return c >= r.first && c <= r.last; });
}

struct Character {
  std::size_t length;
  bool well_formed;
  char32_t code_point;
};

Character character_at(std::string_view utf8, std::size_t at) {
  const platform::Utf8Sequence s = platform::first_utf8_sequence(utf8.substr(at));
  return {std::max<std::size_t>(s.length, 1),
          s.state == platform::Utf8Sequence::State::character, s.code_point};
}

}  // namespace

Cluster cluster_at(std::string_view utf8, std::size_t at) {
  const Character first = character_at(utf8, at);
  if (!first.well_formed) return {1, 1};
  std::size_t cells = in_ranges(kCombining, first.code_point) ? 0
                      : in_ranges(kWide, first.code_point)    ? 2
                                                              : 1;
  std::size_t end = at + first.length;
  while (end < utf8.size()) {
    const Character next = character_at(utf8, end);
    if (!next.well_formed || !in_ranges(kCombining, next.code_point)) break;
    end += next.length;
  }
  return {end - at, cells};
}

}  // namespace tools
