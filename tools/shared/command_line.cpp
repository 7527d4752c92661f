/*
 * Turns the argument words into flags, option values and operands, and parses record numbers out
 * of option values. parse_command_line runs one OptionReader over the words; its loop sends each
 * option to read_long or read_short, and both fetch a separate value through next_value. They
 * share the index i_ and the list taken_, from which Operands later works out which words remain.
 * Input that does not fit throws UsageError.
 */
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

namespace {

// Reads the options of one command line into a CommandLine.
class OptionReader {
 public:
  // The arguments must hold at least the command word, since arguments[0] is read here. The sets
  // and short names are kept by reference and must outlive the reader.
  OptionReader(Arguments arguments, const std::set<std::string>& flags,
               const std::set<std::string>& valued, const ShortNames& short_names)
      : arguments_(arguments), command_(arguments[0]), flags_(flags), valued_(valued),
        short_names_(short_names) {}

  CommandLine read() {
    bool options_ended = false;
    for (i_ = 1; i_ < arguments_.size(); ++i_) {
      const std::string a = arguments_[i_];
      if (options_ended || !is_option(a)) continue;  // an operand
      // Positions are added in ascending order because i_ only grows, and Operands relies on that
      // order when it skips them.
      taken_.push_back(i_);
      if (a == "--") {
        options_ended = true;
      } else if (a.compare(0, 2, "--") == 0) {
        read_long(a);
      } else {
        read_short(a);
      }
    }
    line_.operands = Operands(arguments_, std::move(taken_));
    return std::move(line_);
  }

 private:
  void read_long(const std::string& a) {
    const std::size_t eq = a.find('=');
    const std::string name = a.substr(0, eq);
    if (flags_.count(a) != 0) {
      line_.flags.insert(a);
    } else if (eq != std::string::npos && valued_.count(name) != 0) {
      // "--count=3" is split at the equals sign into "--count" and "3"; "--count=" gives an empty
      // value.
      put(name, a.substr(eq + 1));
    } else if (valued_.count(a) != 0) {
      put(a, next_value(a));
    } else if (eq != std::string::npos && flags_.count(name) != 0) {
      throw UsageError(command_ + ": " + shown_given(name) + " takes no value");
    } else {
      throw UsageError(command_ + ": unknown option " + shown_given(a));
    }
  }

  // "-rj4": flags up to the first option that takes a value, which takes
  // the rest of the argument, or the next argument when nothing is left.
  void read_short(const std::string& a) {
    for (std::size_t k = 1; k < a.size(); ++k) {
      const std::string shown = std::string("-") + a[k];
      const auto name = short_names_.find(a[k]);
      if (name == short_names_.end()) throw UsageError(command_ + ": unknown option " + shown_given(shown));
      // A letter whose long name is not in valued_ is recorded as a flag without a look in flags_,
      // so short_names must name only options the command takes.
      if (valued_.count(name->second) == 0) {
        line_.flags.insert(name->second);
        continue;
      }
      put(name->second, k + 1 < a.size() ? a.substr(k + 1) : next_value(shown));
      return;
    }
  }

  std::string next_value(const std::string& option) {
    if (i_ + 1 == arguments_.size()) throw UsageError(command_ + ": " + shown_given(option) + " needs a value");
    // Advancing i_ keeps read() from seeing the value again, so a value may itself begin with "-".
    taken_.push_back(++i_);
    return arguments_[i_];
  }

  void put(const std::string& option, const std::string& value) {
    line_.values[option] = value;
    line_.every_value[option].push_back(value);
  }

  Arguments arguments_;
  std::string command_;
  const std::set<std::string>& flags_;
  const std::set<std::string>& valued_;
  const ShortNames& short_names_;
  CommandLine line_;
  std::vector<std::size_t> taken_;
  std::size_t i_ = 1;
};

}  // namespace

CommandLine parse_command_line(Arguments arguments, const std::set<std::string>& flags,
                               const std::set<std::string>& valued, const std::string& operand,
                               const ShortNames& short_names) {
  CommandLine line = OptionReader(arguments, flags, valued, short_names).read();
  if (line.operands.empty() && !operand.empty()) {
    throw UsageError(std::string(arguments[0]) + " needs a " + operand);
  }
  return line;
}

std::uint32_t parse_record_number(const std::string& option, const std::string& text) {
  // Nine digits reach at most 999999999, which fits 32 bits, so stoul cannot overflow; the digit
  // test also bars the signs and spaces that stoul would accept.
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
    // For the last number comma is npos and substr takes the rest of the list. An empty piece, as
    // after the comma in "3,", is refused by parse_record_number.
    numbers.push_back(parse_record_number(option, list.substr(start, comma - start)));
    if (comma == std::string::npos) return numbers;
    start = comma + 1;
  }
}

}  // namespace tools
