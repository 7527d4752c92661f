/*
 * Turns one console event into one key or none, keeping no state between calls. A key press is
 * sorted by its virtual-key code first and by its character only afterwards; a mouse event needs
 * just its flags and position. WinDriver::read_key drops an event that yields none and waits for
 * the next within the same deadline.
 */
#include "console/win_keys.h"

namespace console {
namespace {

using platform::Key;
using platform::KeyCode;

// Virtual-key codes of the Windows keyboard.
constexpr std::uint16_t kVkTab = 0x09;
constexpr std::uint16_t kVkReturn = 0x0D;
constexpr std::uint16_t kVkShift = 0x10;
constexpr std::uint16_t kVkControl = 0x11;
constexpr std::uint16_t kVkMenu = 0x12;
constexpr std::uint16_t kVkPause = 0x13;
constexpr std::uint16_t kVkCapital = 0x14;
constexpr std::uint16_t kVkEscape = 0x1B;
constexpr std::uint16_t kVkLeft = 0x25;
constexpr std::uint16_t kVkUp = 0x26;
constexpr std::uint16_t kVkRight = 0x27;
constexpr std::uint16_t kVkDown = 0x28;
constexpr std::uint16_t kVkLeftWindows = 0x5B;
constexpr std::uint16_t kVkApps = 0x5D;
constexpr std::uint16_t kVkNumLock = 0x90;
constexpr std::uint16_t kVkScroll = 0x91;
constexpr std::uint16_t kVkLeftShift = 0xA0;
constexpr std::uint16_t kVkRightMenu = 0xA5;

constexpr std::uint8_t kSpace = 0x20;

bool modifier_alone(std::uint16_t vk) {
  return vk == kVkShift || vk == kVkControl || vk == kVkMenu || vk == kVkPause ||
         vk == kVkCapital || vk == kVkNumLock || vk == kVkScroll ||
         (vk >= kVkLeftWindows && vk <= kVkApps) || (vk >= kVkLeftShift && vk <= kVkRightMenu);
}

Key key_of(KeyCode code) { return Key{code, 0, 0, 0}; }

std::optional<KeyCode> named_key(const ConsoleKeyEvent& event) {
  switch (event.virtual_key) {
    case kVkEscape: return KeyCode::escape;
    case kVkReturn: return KeyCode::enter;
    case kVkTab: return event.shift ? KeyCode::shift_tab : KeyCode::tab;
    case kVkLeft: return KeyCode::left;
    case kVkRight: return KeyCode::right;
    case kVkUp: return KeyCode::up;
    case kVkDown: return KeyCode::down;
    default: return std::nullopt;
  }
}

}  // namespace

std::optional<Key> key_from_event(const ConsoleKeyEvent& event) {
  if (!event.pressed || modifier_alone(event.virtual_key)) return std::nullopt;
  // This comes before the character tests because Enter, Tab and Escape carry control characters,
  // which would otherwise end as `other`.
  if (auto code = named_key(event)) return key_of(*code);
  if (event.character == kSpace) return key_of(KeyCode::space);
  // The byte is unsigned, so 0x80-0xFF pass as characters too, while 0x03 from Ctrl+C, 0x7F and 0
  // fall through to `other`.
  if (event.character > kSpace && event.character != 0x7F) {
    return Key{KeyCode::character, event.character, 0, 0};
  }
  return key_of(KeyCode::other);
}

std::optional<Key> key_from_event(const ConsoleMouseEvent& event) {
  // Releasing the left button is a change as well, but it is then no longer held, so a click gives
  // one key.
  if (!event.button_changed || !event.left_button) return std::nullopt;
  return Key{KeyCode::mouse_left, 0, event.row, event.column};
}

}  // namespace console
