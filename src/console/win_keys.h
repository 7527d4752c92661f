// Console input events of the Windows console, turned into keys.
//
// The console hands in key events (a virtual-key code, the character in the
// console's input code page, the shift state, pressed or released) and
// mouse events (buttons held, position, kind). Only presses count; a
// modifier key alone (Shift, Ctrl, Alt, the lock keys) is no key.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/key_decoder.h"

namespace console {

struct ConsoleKeyEvent {
  bool pressed = false;
  std::uint16_t virtual_key = 0;
  std::uint8_t character = 0;  // 0 when the key gives none
  bool shift = false;
};

struct ConsoleMouseEvent {
  bool left_button = false;  // the left button is held
  bool button_changed = false;  // a press or release, not a move, wheel or double click
  int row = 0;
  int column = 0;
};

// The key of an event; none when the event is not a key press.
std::optional<platform::Key> key_from_event(const ConsoleKeyEvent& event);
std::optional<platform::Key> key_from_event(const ConsoleMouseEvent& event);

}  // namespace console
