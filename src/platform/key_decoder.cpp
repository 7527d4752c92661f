#include "platform/key_decoder.h"

#include <string>
#include <vector>

#include "platform/terminal_charset.h"

namespace platform {
namespace {

constexpr char kEsc = 0x1B;
constexpr char kTab = 0x09;
constexpr char kLineFeed = 0x0A;
constexpr char kCarriageReturn = 0x0D;
// A sequence longer than this without its final byte is not a key.
constexpr std::size_t kLongestSequence = 64;
// Bits of a mouse report's button number that do not change which button
// was pressed: Shift, Alt, Ctrl held down.
constexpr int kMouseModifierBits = 4 | 8 | 16;

DecodedKey done(KeyCode code, std::size_t consumed) {
  DecodedKey d;
  d.complete = true;
  d.key.code = code;
  d.consumed = consumed;
  return d;
}

DecodedKey need_more() { return DecodedKey{}; }

DecodedKey character(std::uint8_t byte, std::size_t consumed) {
  DecodedKey d = done(KeyCode::character, consumed);
  d.key.character = byte;
  return d;
}

bool timed_out(std::chrono::milliseconds elapsed) { return elapsed >= kEscapeTimeout; }

// "b;x;y" into numbers; empty when the text is not three numbers.
std::vector<int> numbers_of(std::string_view text) {
  std::vector<int> numbers(1, 0);
  for (char c : text) {
    if (c == ';') {
      numbers.push_back(0);
    } else if (c >= '0' && c <= '9' && numbers.back() < 100000) {
      numbers.back() = numbers.back() * 10 + (c - '0');
    } else {
      return {};
    }
  }
  return numbers;
}

DecodedKey mouse_report(std::string_view parameters, char final_byte, std::size_t consumed) {
  std::vector<int> n = numbers_of(parameters);
  if (n.size() != 3 || final_byte != 'M') return done(KeyCode::other, consumed);
  if ((n[0] & ~kMouseModifierBits) != 0 || n[1] < 1 || n[2] < 1) {
    return done(KeyCode::other, consumed);
  }
  DecodedKey d = done(KeyCode::mouse_left, consumed);
  d.key.column = n[1] - 1;
  d.key.row = n[2] - 1;
  return d;
}

KeyCode arrow(char final_byte) {
  switch (final_byte) {
    case 'A': return KeyCode::up;
    case 'B': return KeyCode::down;
    case 'C': return KeyCode::right;
    case 'D': return KeyCode::left;
    default: return KeyCode::other;
  }
}

// Esc "[" parameters (0x30-0x3F), intermediates (0x20-0x2F), final byte.
DecodedKey control_sequence(std::string_view bytes, std::chrono::milliseconds elapsed) {
  std::size_t i = 2;
  while (i < bytes.size() && i < kLongestSequence) {
    auto c = static_cast<unsigned char>(bytes[i]);
    if (c >= 0x20 && c <= 0x3F) {
      ++i;
      continue;
    }
    if (c < 0x40 || c > 0x7E) return done(KeyCode::other, i);
    char final_byte = static_cast<char>(c);
    std::string_view parameters = bytes.substr(2, i - 2);
    if (!parameters.empty() && parameters[0] == '<') {
      return mouse_report(parameters.substr(1), final_byte, i + 1);
    }
    if (final_byte == 'Z') return done(KeyCode::shift_tab, i + 1);
    return done(arrow(final_byte), i + 1);
  }
  if (i >= kLongestSequence || timed_out(elapsed)) return done(KeyCode::other, i);
  return need_more();
}

DecodedKey escape_sequence(std::string_view bytes, std::chrono::milliseconds elapsed) {
  if (bytes.size() == 1) return timed_out(elapsed) ? done(KeyCode::escape, 1) : need_more();
  if (bytes[1] == '[') return control_sequence(bytes, elapsed);
  if (bytes[1] == 'O') {
    if (bytes.size() >= 3) return done(arrow(bytes[2]), 3);
    return timed_out(elapsed) ? done(KeyCode::escape, 1) : need_more();
  }
  // Esc followed by another key: the Esc counts on its own.
  return done(KeyCode::escape, 1);
}

// A character of code page 850's upper half typed on a UTF-8 terminal;
// anything else that is not ASCII is a key of no use, of the bytes it took.
DecodedKey utf8_character(std::string_view bytes, std::chrono::milliseconds elapsed) {
  const Utf8Sequence sequence = first_utf8_sequence(bytes);
  switch (sequence.state) {
    case Utf8Sequence::State::cut_short:
      return timed_out(elapsed) ? done(KeyCode::other, sequence.length) : need_more();
    case Utf8Sequence::State::malformed:
      return done(KeyCode::other, sequence.length);
    case Utf8Sequence::State::character:
      break;
  }
  std::optional<std::uint8_t> byte = cp850_from_unicode(sequence.code_point);
  if (!byte || *byte < 0x80) return done(KeyCode::other, sequence.length);
  return character(*byte, sequence.length);
}

}  // namespace

std::optional<std::uint8_t> Key::character_code() const {
  if (code == KeyCode::space) return std::uint8_t{0x20};
  if (code == KeyCode::character) return character;
  return std::nullopt;
}

DecodedKey decode_key(std::string_view bytes, std::chrono::milliseconds elapsed, bool utf8) {
  if (bytes.empty()) return need_more();
  char first = bytes[0];
  auto byte = static_cast<unsigned char>(first);
  if (first == kEsc) return escape_sequence(bytes, elapsed);
  if (first == kCarriageReturn || first == kLineFeed) return done(KeyCode::enter, 1);
  if (first == kTab) return done(KeyCode::tab, 1);
  if (first == ' ') return done(KeyCode::space, 1);
  if (byte > 0x20 && byte < 0x7F) return character(byte, 1);
  if (byte >= 0x80) return utf8 ? utf8_character(bytes, elapsed) : character(byte, 1);
  return done(KeyCode::other, 1);
}

}  // namespace platform
