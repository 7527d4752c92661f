// Lines of fields for scripts: tab-separated values and comma-separated
// values. Each takes its fields as shown already (shown_text): tab-separated
// values hold no control byte, comma-separated values hold any byte, in
// quotes where it asks for them.
#pragma once

#include <string>
#include <vector>

namespace tools {

// The fields joined by tabs. A field holds no tab, line break or carriage
// return: they are escaped as \t, \n and \r (EscapeStyle::tab_separated),
// and the backslash as \\.
std::string tsv_line(const std::vector<std::string>& fields);

// The fields joined by commas, as RFC 4180 quotes them: a field that holds
// a comma, a double quote, a line feed or a carriage return is put between
// double quotes, each double quote in it written twice.
std::string csv_line(const std::vector<std::string>& fields);

// A text for a field of comma-separated values that a spreadsheet may
// open: one that begins with "=", "+", "-", "@", a tab or a carriage
// return, which a spreadsheet takes for a formula, gets a "'" before it.
std::string spreadsheet_text(std::string text);

}  // namespace tools
