#include "process/known_switches.h"

#include <algorithm>

namespace process {
namespace {

constexpr const char* kDriver = "GT";
constexpr const char* kNoAlert = "NOALERT";
constexpr const char* kInfo = "INFO";
constexpr const char* kBuild = "BUILD";
constexpr const char* kErrorOutput = "STDERR";

// One line of the usage: a switch, what is written after its name, and
// what it does.
struct SwitchUse {
  const char* name;
  const char* written_after;
  const char* meaning;
};

constexpr SwitchUse kSwitchUses[] = {
    {kDriver, ":term", "the full-screen console driver (the default on a terminal)"},
    {kDriver, ":std", "plain lines on standard output (the default in a pipe)"},
    {kNoAlert, "", "no alert box after a run-time error: report it and end"},
    {kInfo, "", "the console driver and the runtime on standard error"},
    {kBuild, "", "the runtime's version and build on standard error"},
    {kErrorOutput, ":n", "the runtime's error output to file descriptor n"},
};

// Where the meanings begin, after the indent and the written switch.
constexpr std::size_t kMeaningColumn = 17;

}  // namespace

SwitchChoices read_switch_choices(const Switches& switches) {
  SwitchChoices chosen;
  chosen.driver = switches.find(kDriver);
  chosen.no_alert = switches.has(kNoAlert);
  chosen.info = switches.has(kInfo);
  chosen.build = switches.has(kBuild);
  chosen.error_output = switches.find(kErrorOutput);
  return chosen;
}

std::string switches_help() {
  std::string help;
  for (const SwitchUse& use : kSwitchUses) {
    std::string line = std::string("  //") + use.name + use.written_after;
    line.resize(std::max(kMeaningColumn, line.size() + 1), ' ');
    help += line + use.meaning + "\n";
  }
  return help;
}

}  // namespace process
