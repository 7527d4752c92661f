// The companion command's command line: one command word, then options
// and operands in any order; "--" ends the options.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace tools {

struct CommandLine {
  std::set<std::string> flags;
  std::map<std::string, std::string> values;
  std::vector<std::string> operands;

  bool has(const std::string& flag) const { return flags.count(flag) != 0; }
};

// Splits `arguments` (the command word first) by the options the command
// takes: `flags` alone, `valued` followed by a value ("--count 3" or
// "--count=3"). UsageError for an unknown option, a missing value, or no
// operand at all (`operand` names what is missing, such as "FILE").
CommandLine parse_command_line(const std::vector<std::string>& arguments,
                               const std::set<std::string>& flags,
                               const std::set<std::string>& valued, const std::string& operand);

// A record number of --count or --deleted: digits, at most 9 of them.
std::uint32_t parse_record_number(const std::string& option, const std::string& text);
// Record numbers separated by commas.
std::vector<std::uint32_t> parse_record_numbers(const std::string& option, const std::string& list);

}  // namespace tools
