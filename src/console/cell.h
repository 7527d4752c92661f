// One character cell of the text screen, and the cursor's state.
#pragma once

#include <cstdint>

namespace console {

// The blank and its colour that clearing and saving outside the screen use.
constexpr std::uint8_t kClearCharacter = 0x20;
constexpr std::uint8_t kClearColour = 0x07;

struct Cell {
  std::uint16_t character = kClearCharacter;  // a code-page-850 byte
  std::uint8_t colour = kClearColour;         // background high nibble, foreground low
  std::uint8_t attribute = 0;

  friend bool operator==(const Cell&, const Cell&) = default;
};

enum class CursorShape : int { none = 0, normal = 1, insert = 2, special1 = 3, special2 = 4 };

struct CursorState {
  int row = 0;
  int column = 0;
  CursorShape shape = CursorShape::normal;

  friend bool operator==(const CursorState&, const CursorState&) = default;
};

}  // namespace console
