// The variables of a control file as the companion command takes them from
// its command line and shows them again.
//
// An argument NAME[:KIND]=VALUE gives one variable; KIND is a type letter:
//   C  text (the default): VALUE in code page 850: converted from UTF-8 in
//      a UTF-8 locale, else (or with --bytes) its bytes as given
//   N  number: an optional "-", digits, optionally "." and digits; the
//      display width is what stands before the point (sign included), the
//      decimals what follows it: "12.5" is width 2 with 1 decimal
//   D  date: YYYY-MM-DD; an empty VALUE is the empty date
//   T  timestamp: YYYY-MM-DD HH:MM[:SS[.mmm]] ("T" may stand for the blank)
//   L  logical: T or F (also Y, N, and either between dots), any case
//
// Three control values are stored scrambled: the company name NOMEMP1001
// with the name offsets, the disk number NO_HD and the number of users
// NO_US1 with the number offsets; the report's own table of the control
// values it reads (steps/control_steps.h) says which, with which offsets.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/value.h"
#include "steps/descramble.h"
#include "tools/shared/shown_text.h"

namespace tools {

struct Assignment {
  std::string name;  // normalised: upper case
  core::Value value;
};

// Longest text a control file can hold.
constexpr std::size_t kLongestText = 32766;
// Digits a number may have and still come back exactly as written.
constexpr std::size_t kMostDigits = 15;

// Parses one argument; a bad one throws UsageError naming what is wrong.
// `name_limit` is the longest name of the record layout in use; a text
// value is taken in the `given` form (bytes or utf8).
Assignment parse_assignment(std::string_view argument, std::size_t name_limit,
                            TextEncoding given = TextEncoding::bytes);

// The offsets a variable of that (normalised) name is stored scrambled
// with; nothing for the plain ones.
std::optional<steps::OffsetPair> scrambling_of(std::string_view name);

// What the report makes of a variable of that (normalised) name, given a
// value of another kind than the text it reads; nothing when the report
// does not read the name or can use the value.
std::optional<std::string> kind_warning(const Assignment& variable);

// Scrambles the texts of the scrambled variables as the report
// unscrambles them; values of other kinds stay as given.
void scramble_texts(std::vector<Assignment>& variables);

// What a listing shows of a value: texts between double quotes, shown in
// `form` (shown_text); numbers with their decimals; dates YYYY-MM-DD
// (nothing for the empty date); timestamps YYYY-MM-DD HH:MM:SS.mmm;
// logicals T or F.
std::string shown_value(const core::Value& value, TextEncoding form = TextEncoding::bytes);
// The name of a kind letter: "text", "number", "date", "timestamp",
// "logical".
std::string kind_name(char letter);
// The type letter of a value as the file stores it (C N D T L).
char kind_letter(const core::Value& value);
// The width a listing shows: a number's display width, a text's length in
// bytes (as stored), the length of what is shown for the others.
int shown_width(const core::Value& value);

}  // namespace tools
