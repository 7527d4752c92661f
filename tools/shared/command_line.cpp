#include "tools/shared/command_line.h"

#include <algorithm>
#include <utility>

#include "tools/shared/shown_text.h"
#include "tools/shared/tool_failure.h"

namespace tools {

namespace {

// "-" alone is an operand (a name, as it is to most commands); any other
// argument that begins with "-" is an option: an operand of that form must
// come after "--".
bool is_option(const std::string& argument) {
  return argument.size() > 1 && argument[0] == '-';
}

}  // namespace

CommandLine parse_command_line(Arguments arguments, const std::set<std::string>& flags,
                               const std::set<std::string>& valued, const std::string& operand) {
  const std::string command = arguments[0];
  CommandLine line;
  std::vector<std::size_t> taken;
  bool options_ended = false;
  for (std::size_t i = 1; i < arguments.size(); ++i) {
    const std::string a = arguments[i];
    if (options_ended || !is_option(a)) continue;  // an operand
    taken.push_back(i);
    const std::size_t eq = a.find('=');
    const std::string name = a.substr(0, eq);
    if (a == "--") {
      options_ended = true;
    } else if (flags.count(a) != 0) {
      line.flags.insert(a);
    } else if (eq != std::string::npos && valued.count(name) != 0) {
      line.values[name] = a.substr(eq + 1);
    } else if (valued.count(a) != 0) {
      if (i + 1 == arguments.size()) throw UsageError(command + ": " + shown_given(a) + " needs a value");
      line.values[a] = arguments[++i];
      taken.push_back(i);
    } else if (eq != std::string::npos && flags.count(name) != 0) {
      throw UsageError(command + ": " + shown_given(name) + " takes no value");
    } else {
      throw UsageError(command + ": unknown option " + shown_given(a));
    }
  }
  line.operands = Operands(arguments, std::move(taken));
  if (line.operands.empty()) throw UsageError(command + " needs a " + operand);
  return line;
}

std::uint32_t parse_record_number(const std::string& option, const std::string& text) {
  bool digits = !text.empty() && text.size() <= 9 &&
                std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
  if (!digits) throw UsageError(option + ": not a record number: \"" + shown_given(text) + "\"");
  return static_cast<std::uint32_t>(std::stoul(text));
}

std::vector<std::uint32_t> parse_record_numbers(const std::string& option, const std::string& list) {
  std::vector<std::uint32_t> numbers;
  std::size_t start = 0;
  for (;;) {
    std::size_t comma = list.find(',', start);
    numbers.push_back(parse_record_number(option, list.substr(start, comma - start)));
    if (comma == std::string::npos) return numbers;
    start = comma + 1;
  }
}

}  // namespace tools
