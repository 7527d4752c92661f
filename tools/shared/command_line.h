// The companion command's command line: one command word, then options
// and operands in any order; "--" ends the options. Some options have a
// one-letter name too, and those combine: "-rj4" is "-r -j 4".
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tools {

// The words of the command line as the process was given them, the
// program's name left out. They are read where they lie and never copied:
// an inventory may name ten thousand directories.
using Arguments = std::span<const char* const>;

// The operands among the arguments, read where they lie: every argument
// after the command word that was not taken as an option, as the end of
// the options or as an option's value.
class Operands {
 public:
  Operands() = default;
  // `taken`: the positions of the arguments taken otherwise, ascending.
  Operands(Arguments arguments, std::vector<std::size_t> taken)
      : arguments_(arguments), taken_(std::move(taken)) {}

  std::size_t size() const {
    return arguments_.empty() ? 0 : arguments_.size() - 1 - taken_.size();
  }
  bool empty() const { return size() == 0; }
  // Operand i, counted from 0.
  std::string_view operator[](std::size_t i) const {
    std::size_t position = i + 1;
    for (std::size_t t : taken_) {
      if (t > position) break;
      ++position;
    }
    return arguments_[position];
  }

  class Iterator {
   public:
    Iterator(const Operands& operands, std::size_t i) : operands_(&operands), i_(i) {}
    std::string_view operator*() const { return (*operands_)[i_]; }
    Iterator& operator++() {
      ++i_;
      return *this;
    }
    bool operator==(const Iterator&) const = default;

   private:
    const Operands* operands_;
    std::size_t i_;
  };
  Iterator begin() const { return {*this, 0}; }
  Iterator end() const { return {*this, size()}; }

 private:
  Arguments arguments_;
  std::vector<std::size_t> taken_;
};

struct CommandLine {
  std::set<std::string> flags;
  std::map<std::string, std::string> values;  // the last value given
  std::map<std::string, std::vector<std::string>> every_value;  // in the order given
  Operands operands;

  bool has(const std::string& flag) const { return flags.count(flag) != 0; }
  // Every value of an option that may be given more than once.
  std::vector<std::string> all(const std::string& option) const {
    auto found = every_value.find(option);
    return found == every_value.end() ? std::vector<std::string>{} : found->second;
  }
};

// The one-letter names of options: 'r' for "--recursive".
using ShortNames = std::map<char, std::string>;

// Splits `arguments` (the command word first) by the options the command
// takes: `flags` alone, `valued` followed by a value ("--count 3" or
// "--count=3"), and the one-letter names in `short_names` ("-c 3", "-c3";
// several after one "-", the one that takes a value last). Before "--",
// every argument that begins with "-" but "-" itself is an option.
// UsageError for an unknown option, a missing value, a value given to a
// flag, or no operand at all when `operand` names what is missing (such
// as "FILE"; "" when the command may have none).
CommandLine parse_command_line(Arguments arguments, const std::set<std::string>& flags,
                               const std::set<std::string>& valued, const std::string& operand,
                               const ShortNames& short_names = {});

// A record number of --count or --deleted: digits, at most 9 of them.
std::uint32_t parse_record_number(const std::string& option, const std::string& text);
// Record numbers separated by commas.
std::vector<std::uint32_t> parse_record_numbers(const std::string& option, const std::string& list);

}  // namespace tools
