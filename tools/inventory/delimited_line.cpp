/*
 * Builds one line from a list of fields, with no line end; tabs join fields untouched, commas join
 * them quoted where needed, and csv_line leaves the formula guard to its caller.
 */
#include "tools/inventory/delimited_line.h"

#include <string_view>

namespace tools {
namespace {

constexpr char kQuote = '"';

std::string csv_field(const std::string& field) {
  if (field.find_first_of(",\"\n\r") == std::string::npos) return field;
  std::string quoted(1, kQuote);
  for (char c : field) {
    // Doubles the quote: a"b comes out as "a""b".
    if (c == kQuote) quoted += kQuote;
    quoted += c;
  }
  return quoted + kQuote;
}

template <class Field>
std::string joined(const std::vector<std::string>& fields, char separator, Field field) {
  std::string line;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    // Tests the index, not the line, so an empty first field still gets its separator.
    if (i > 0) line += separator;
    line += field(fields[i]);
  }
  return line;
}

}  // namespace

std::string tsv_line(const std::vector<std::string>& fields) {
  return joined(fields, '\t', [](const std::string& f) { return f; });
}

std::string csv_line(const std::vector<std::string>& fields) {
  return joined(fields, ',', csv_field);
}

std::string spreadsheet_text(std::string text) {
  constexpr std::string_view kFormulaStarts = "=+-@\t\r";
  // The empty check must come first: front() needs a character.
  if (!text.empty() && kFormulaStarts.find(text.front()) != std::string_view::npos) {
    text.insert(text.begin(), '\'');
  }
  return text;
}

}  // namespace tools
