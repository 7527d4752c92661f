// Lines of fields for scripts: tab-separated values and comma-separated
// values. Each takes its fields as shown already (shown_text), so neither
// holds a control byte but what its own quoting asks for.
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

}  // namespace tools
