// Colour texts and the colour table.
//
// A colour byte holds the background in its high four bits and the
// foreground in its low four bits. The bits of each half are blue 1,
// green 2, red 4 and bright 8, so the sixteen text-mode colours are
// N black 0, B blue 1, G green 2, BG cyan 3, R red 4, RB magenta 5,
// GR brown 6, W white 7, each "+"-brightened by 8.
//
// A colour text is "foreground/background": each half names a colour by
// its letters (in any order and case; the letters of a half are combined,
// so "GR" and "RG" are both brown) or by its number 0-15. "+" anywhere
// adds 8 to the foreground, "*" anywhere adds 8 to the background. A text
// without "/" names only the foreground (on black). Blanks and unknown
// characters are passed over.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "console/cell.h"

namespace console {

// "W+/R" -> 0x4F, "N/W" -> 0x70, "GR+*" -> 0x8E; "" -> 0.
std::uint8_t colour_from_text(std::string_view text);

// The entries of the COLOR setting's default, "W/N,N/W,N/N,N/N,N/W".
const std::vector<std::uint8_t>& default_colour_table();

// The colour table of a COLOR setting: its comma-separated colour texts in
// order; an entry that is missing or blank keeps its default. Entry 0 is
// the standard colour.
std::vector<std::uint8_t> colour_table_from_text(std::string_view setting);

// Where colours are switched off (NO_COLOR), a cell shows as plain text
// (kClearColour) or in reverse video, which kReverseColour stands for:
// reverse video where its background is not black, so what a colour set
// apart (an alert box on red) is still set apart.
constexpr std::uint8_t kReverseColour = 0x70;
std::uint8_t without_colour(std::uint8_t colour);

// A colour that shows the other way from `colour` without colours: the
// highlight of a choice on a box of that colour.
std::uint8_t apart_from_without_colour(std::uint8_t colour);

// Whether the NO_COLOR variable's value switches colours off: set, and
// not empty.
bool colours_switched_off(const char* no_color);

}  // namespace console
