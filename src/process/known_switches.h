// The runtime switches the program knows: each one's name, the lines of the
// usage that tell what it does, and what the switches given ask of a run,
// read once at start.
#pragma once

#include <optional>
#include <string>

#include "process/switches.h"

namespace process {

// What the switches given ask of a run.
struct SwitchChoices {
  std::optional<std::string> driver;        // GT: the console driver's name
  bool no_alert = false;                    // NOALERT: no alert box after a run-time error
  bool info = false;                        // INFO: the driver and the runtime described
  bool build = false;                       // BUILD: the runtime's version and build
  std::optional<std::string> error_output;  // STDERR: the handle of the error output
};

SwitchChoices read_switch_choices(const Switches& switches);

// The usage's lines for the switches, one for each form a switch is
// written in, its meaning in a column of its own.
std::string switches_help();

}  // namespace process
