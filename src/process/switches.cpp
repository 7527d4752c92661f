/*
 * Sorts the command line into switches and program arguments, and reads further switches from one
 * environment list. The constructor does all the splitting; find() then only searches the two
 * stored lists, comparing names without regard to ASCII case.
 */
#include "process/switches.h"

#include "platform/ascii_case.h"

namespace process {
namespace {

bool starts_with_name(const std::string& text, const std::string& name) {
  return text.size() >= name.size() &&
         platform::equal_ignoring_ascii_case(std::string_view(text).substr(0, name.size()), name);
}

std::optional<std::string> value_after(const std::string& text, const std::string& name) {
  if (!starts_with_name(text, name)) return std::nullopt;
  std::string rest = text.substr(name.size());
  // The colon is optional: GT:term and GTterm both give "term", and a bare GT gives an empty value
  // that still counts as given.
  if (!rest.empty() && rest[0] == ':') rest.erase(0, 1);
  return rest;
}

std::vector<std::string> split_environment_list(const std::string& list) {
  std::vector<std::string> items;
  std::string current;
  auto flush = [&] {
    // The slashes are optional in the environment; an item of slashes alone becomes empty and is
    // dropped.
    if (current.rfind("//", 0) == 0) current.erase(0, 2);
    if (!current.empty()) items.push_back(current);
    current.clear();
  };
  for (char c : list) {
    if (c == ' ' || c == ';' || c == ',' || c == '\t') {
      flush();
    } else {
      current += c;
    }
  }
  // The last item has no separator after it.
  flush();
  return items;
}

}  // namespace

Switches::Switches(const std::vector<std::string>& arguments, const char* tessara,
                   const char* morvane) {
  for (const std::string& argument : arguments) {
    if (argument.rfind("//", 0) == 0) {
      command_line_switches_.push_back(argument.substr(2));
    } else {
      program_arguments_.push_back(argument);
    }
  }
  // An empty TESSARA counts as unset; otherwise it replaces MORVANE, and the two are not merged.
  const char* list = (tessara != nullptr && *tessara != '\0') ? tessara : morvane;
  if (list != nullptr) environment_switches_ = split_environment_list(list);
}

std::optional<std::string> Switches::find(const std::string& name) const {
  // The first match wins, so the command line overrides the environment.
  for (const std::string& s : command_line_switches_) {
    if (auto v = value_after(s, name)) return v;
  }
  for (const std::string& s : environment_switches_) {
    if (auto v = value_after(s, name)) return v;
  }
  return std::nullopt;
}

}  // namespace process
