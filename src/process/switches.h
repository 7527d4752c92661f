// Runtime switches: "//NAME[:value]" arguments, else the environment
// variable TESSARA, else MORVANE.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace process {

class Switches {
 public:
  // Splits the command line: switches are kept here, the rest is returned
  // through program_arguments() for MAIN.
  Switches(const std::vector<std::string>& arguments, const char* tessara,
           const char* morvane);

  // The switch's value (possibly empty) when the switch is given.
  std::optional<std::string> find(const std::string& name) const;
  bool has(const std::string& name) const { return find(name).has_value(); }

  const std::vector<std::string>& program_arguments() const { return program_arguments_; }

 private:
  std::vector<std::string> command_line_switches_;  // without the "//"
  std::vector<std::string> environment_switches_;
  std::vector<std::string> program_arguments_;
};

}  // namespace process
