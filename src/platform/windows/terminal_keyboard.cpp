// On Windows keys come from console input events, which the console driver
// reads itself; a stream console has no keyboard, so an alert on it takes
// its first choice at once.
#include "platform/terminal_keyboard.h"

namespace platform {

bool TerminalKeyboard::present() const { return false; }

Key TerminalKeyboard::read_key(std::optional<std::chrono::milliseconds>, bool, bool) {
  return Key{};
}

Key TerminalKeyboard::wait_for_key(std::optional<std::chrono::milliseconds>, bool,
                                   std::optional<char>) {
  return Key{};
}

}  // namespace platform
