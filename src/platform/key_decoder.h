// Key decoding: the bytes a terminal sends for a key press, turned into a
// key.
//
// A pure function of the bytes received so far and the time since the
// first of them arrived: a lone Esc cannot be told from the start of a
// longer sequence until some time has passed without more bytes.
//
// Sequences understood (CSI is Esc "["; SS3 is Esc "O"):
//   0x0D or 0x0A            Enter
//   0x09                    Tab
//   CSI "Z"                 Shift+Tab
//   CSI or SS3 "A" "B" "C" "D"  Up, Down, Right, Left (modifiers such as
//                           CSI "1;2C" are ignored)
//   CSI "<" b ";" x ";" y "M"   mouse report (SGR 1006); a press of the left
//                           button (b without motion or wheel bits) is a
//                           click at row y-1, column x-1
//   0x20                    Space
//   0x21-0x7E               character keys
//   0x80-0xFF               character keys (code page 850); on a UTF-8
//                           terminal a UTF-8 sequence is turned back into
//                           its code-page-850 byte
//   Esc alone               Esc, once kEscapeTimeout has passed
// Every other complete sequence or control byte is an "other" key.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace platform {

enum class KeyCode {
  none,  // no key: the time ran out, or there is no keyboard
  escape,
  enter,
  space,
  tab,
  shift_tab,
  left,
  right,
  up,
  down,
  character,   // `character` holds the code-page-850 byte, 33 to 255
  mouse_left,  // a click of the left button at `row`, `column`
  other,       // a key or report that none of the above names
  resized,     // no key: the window changed size, and the screen with it
  hung_up,     // no key: the terminal has gone away, and no key can ever come
};

struct Key {
  KeyCode code = KeyCode::none;
  std::uint8_t character = 0;
  int row = 0;
  int column = 0;

  // The character code 32-255 of a character key or Space.
  std::optional<std::uint8_t> character_code() const;
};

// How long a lone Esc waits for the rest of a sequence.
constexpr std::chrono::milliseconds kEscapeTimeout{100};

struct DecodedKey {
  bool complete = false;     // false: more bytes are needed to tell
  Key key;
  std::size_t consumed = 0;  // bytes the key took from the front
};

// Decodes the key at the front of `bytes` (not empty). `elapsed` is the
// time since the first of these bytes arrived.
DecodedKey decode_key(std::string_view bytes, std::chrono::milliseconds elapsed, bool utf8);

}  // namespace platform
