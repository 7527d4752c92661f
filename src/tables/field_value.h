// Field values from record bytes, and the blank record's bytes.
//
// Pure functions: the navigation layer hands over the bytes of one field
// of the record buffer. Memo values need the memo file and are read by the
// memo driver.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "core/value.h"
#include "tables/table_layout.h"

namespace tables {

// A number as the numeric fields hold it: optional blanks, a sign, digits
// with at most one decimal point. Whole while it fits 64 bits and has no
// point, else a double.
struct ParsedNumber {
  bool is_double = false;
  std::int64_t whole = 0;
  double real = 0.0;
};
ParsedNumber parse_number(std::string_view text);

// The value of a numeric or float field of this length and decimals.
core::Value number_value(std::string_view text, std::uint16_t length, std::uint16_t decimals);

// Day number of YYYYMMDD in the Gregorian calendar (years 0 to 9999);
// 0, the empty date, for anything else.
std::int32_t day_number_from_digits(std::string_view text);

// The value of a field that needs nothing but its own bytes; nothing for
// the kinds that have no such conversion (hidden system fields, memo kinds
// and the binary kinds that nothing here reads).
std::optional<core::Value> stored_value(const FieldLayout& field, Bytes bytes);

// The byte that fills the field in the blank record.
std::uint8_t blank_byte(const FieldLayout& field);

}  // namespace tables
