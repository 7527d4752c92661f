/*
 * Checks the translation of raw console input into the program's keys. Both tests feed hand-made
 * events to key_from_event, which takes key and mouse events alike, and look at the optional key
 * it gives back. An empty result means that the event is no input, as for a released key or
 * button.
 */
#include "console/win_keys.h"

#include <gtest/gtest.h>

namespace console {
namespace {

using platform::KeyCode;

TEST(WinKeys, KeyEventsBecomeKeys) {
  struct Case {
    ConsoleKeyEvent event;
    // Empty where the event must give no key, as for Shift alone.
    std::optional<KeyCode> code;
    // Stays 0 unless the code is KeyCode::character: Ctrl+C arrives with 0x03, yet its key carries
    // 0.
    std::uint8_t character;
  } cases[] = {
      {{true, 0x0D, 0x0D, false}, KeyCode::enter, 0},
      {{true, 0x1B, 0x1B, false}, KeyCode::escape, 0},
      {{true, 0x09, 0x09, false}, KeyCode::tab, 0},
      {{true, 0x09, 0x09, true}, KeyCode::shift_tab, 0},
      {{true, 0x25, 0, false}, KeyCode::left, 0},
      {{true, 0x27, 0, false}, KeyCode::right, 0},
      {{true, 0x26, 0, false}, KeyCode::up, 0},
      {{true, 0x28, 0, false}, KeyCode::down, 0},
      {{true, 0x20, ' ', false}, KeyCode::space, 0},
      {{true, 0x51, 'q', false}, KeyCode::character, 'q'},
      {{true, 0x00, 0xA0, false}, KeyCode::character, 0xA0},  // code page 850 á
      {{true, 0x43, 0x03, false}, KeyCode::other, 0},         // Ctrl+C is a key
      {{true, 0x70, 0, false}, KeyCode::other, 0},            // F1
      {{false, 0x0D, 0x0D, false}, std::nullopt, 0},          // released
      {{true, 0x10, 0, true}, std::nullopt, 0},               // Shift alone
      {{true, 0x11, 0, false}, std::nullopt, 0},              // Ctrl alone
      {{true, 0xA5, 0, false}, std::nullopt, 0},              // right Alt alone
  };
  for (const Case& c : cases) {
    const auto key = key_from_event(c.event);
    // Ends the test on a mismatch, since *c.code below must not be read when it is empty.
    ASSERT_EQ(key.has_value(), c.code.has_value()) << c.event.virtual_key;
    if (!key) continue;
    EXPECT_EQ(key->code, *c.code) << c.event.virtual_key;
    EXPECT_EQ(key->character, c.character);
  }
}

TEST(WinKeys, OnlyAPressOfTheLeftButtonIsAClick) {
  const auto click = key_from_event(ConsoleMouseEvent{true, true, 12, 40});
  ASSERT_TRUE(click);
  EXPECT_EQ(click->code, KeyCode::mouse_left);
  EXPECT_EQ(click->row, 12);
  EXPECT_EQ(click->column, 40);
  EXPECT_FALSE(key_from_event(ConsoleMouseEvent{false, true, 1, 1}));  // released
  EXPECT_FALSE(key_from_event(ConsoleMouseEvent{true, false, 1, 1}));  // moved while held
}

}  // namespace
}  // namespace console
