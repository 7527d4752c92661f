// Feeds arbitrary terminal bytes to the key decoder, in both character
// sets, as the key reader does: one key at a time from the front, first as
// bytes that have just arrived, then as bytes that waited past the Esc
// timeout. Aborts when a decoded key breaks what the reader relies on:
//   - a complete key takes at least one byte and no more than were given;
//   - once the timeout has passed, every key is complete;
//   - a key decided on the bytes so far stays the same when more arrive;
//   - a character key holds 33-255, a click a row and column from 0.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/key_decoder.h"

namespace {

using platform::DecodedKey;
using platform::KeyCode;

bool same_key(const DecodedKey& a, const DecodedKey& b) {
  return a.complete == b.complete && a.consumed == b.consumed && a.key.code == b.key.code &&
         a.key.character == b.key.character && a.key.row == b.key.row &&
         a.key.column == b.key.column;
}

void check_key(const DecodedKey& d, std::size_t available) {
  if (!d.complete) return;
  if (d.consumed == 0 || d.consumed > available) std::abort();
  if (d.key.code == KeyCode::character && d.key.character < 33) std::abort();
  if (d.key.code == KeyCode::mouse_left && (d.key.row < 0 || d.key.column < 0)) std::abort();
}

// Decoding a longer run of bytes must not change a key already decided on
// a shorter one: the reader acts on a key as soon as it is complete.
void check_prefixes_agree(std::string_view bytes, bool utf8) {
  const auto fresh = std::chrono::milliseconds(0);
  for (std::size_t length = 1; length <= bytes.size(); ++length) {
    DecodedKey early = platform::decode_key(bytes.substr(0, length), fresh, utf8);
    if (!early.complete) continue;
    DecodedKey whole = platform::decode_key(bytes, fresh, utf8);
    if (!same_key(early, whole)) std::abort();
    return;
  }
}

void read_all_keys(std::string_view bytes, bool utf8) {
  const auto waited = platform::kEscapeTimeout;
  while (!bytes.empty()) {
    check_prefixes_agree(bytes.substr(0, 80), utf8);
    check_key(platform::decode_key(bytes, std::chrono::milliseconds(0), utf8), bytes.size());
    DecodedKey d = platform::decode_key(bytes, waited, utf8);
    if (!d.complete) std::abort();
    check_key(d, bytes.size());
    bytes.remove_prefix(d.consumed);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  read_all_keys(bytes, false);
  read_all_keys(bytes, true);
  return 0;
}
