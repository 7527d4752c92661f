// The English message table: descriptions of the general error codes and
// the texts of the unrecoverable errors.
#pragma once

#include <cstdint>
#include <string>

namespace core {

constexpr int kErrorMessageCount = 119;
// Entry of the title format of unrecoverable errors.
constexpr int kUnrecoverableTitleEntry = 90;
// The description of general code g is entry g + 38; the text of
// unrecoverable code c (9001..9025) is entry c - 8910.
constexpr int kGeneralCodeOffset = 38;
constexpr int kUnrecoverableCodeOffset = 8910;

// Entry n of the table; the empty text outside 0..118.
std::string error_message_entry(int n);
// Description of a general code; the empty text when the table has none.
std::string general_code_description(int general_code);

}  // namespace core
