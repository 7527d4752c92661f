// Building memory-variable file bytes for the tests, record by record.
#pragma once

#include <bit>
#include <cstdint>
#include <string>

#include "variables/memory_file_reader.h"

namespace variables {

// Shifting picks the bytes out lowest first, so the result does not depend on the host's byte
// order: 1.0 gives six zero bytes, then F0 and 3F.
inline std::string binary64(double d) {
  auto bits = std::bit_cast<std::uint64_t>(d);
  std::string out;
  for (int i = 0; i < 8; ++i) out += static_cast<char>((bits >> (8 * i)) & 0xFF);
  return out;
}

// One header (name copied as given, at most the name field) and its value.
inline std::string record(const std::string& name, std::uint8_t type, std::uint8_t length,
                          std::uint8_t decimals, const std::string& value,
                          RecordLayout layout = kShortLayout) {
  // Starting from zero bytes ends a name shorter than its field with a zero, and leaves the header
  // bytes not set below at 0.
  std::string header(layout.header_size, '\0');
  header.replace(0, std::min(name.size(), layout.name_field()), name, 0, layout.name_field());
  header[layout.type_offset()] = static_cast<char>(type);
  header[layout.length_offset()] = static_cast<char>(length);
  header[layout.decimals_offset()] = static_cast<char>(decimals);
  return header + value;
}

inline std::string text_record(const std::string& name, const std::string& text,
                               RecordLayout layout = kShortLayout) {
  // The stored length counts the closing zero byte and is split over two header bytes, low part in
  // the length and high part in the decimals: 256 characters store 257, so both bytes are 1.
  auto stored = static_cast<unsigned>(text.size() + 1);
  return record(name, 0xC3, static_cast<std::uint8_t>(stored & 0xFF),
                static_cast<std::uint8_t>(stored >> 8), text + '\0', layout);
}

inline std::string number_record(const std::string& name, double value, std::uint8_t length,
                                 std::uint8_t decimals) {
  return record(name, 0xCE, length, decimals, binary64(value));
}

inline const std::string kEnd(1, '\x1A');

}  // namespace variables
