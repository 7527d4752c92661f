// Which console driver a run uses, and its description for "INFO".
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "console/console_driver.h"
#include "platform/terminal_io.h"

namespace console {

// win exists in the Windows build only, term in the POSIX build only.
enum class DriverKind { term, std_stream, win };

// The "GT" switch's value names the driver, in any case. On POSIX systems
// "term" or "std"; without the switch, or with another name: term when
// standard output is a terminal that takes control sequences, else std. On
// Windows "win" or "std"; without the switch, or with another name: win.
DriverKind choose_driver(const std::optional<std::string>& gt_switch,
                         bool stdout_takes_sequences);

using platform::terminal_type_takes_sequences;

// `colours` false: a full-screen driver shows no colours.
std::unique_ptr<ConsoleDriver> make_driver(DriverKind kind, bool colours = true);

// choose_driver with the process's own standard output and TERM, then
// make_driver, with colours unless NO_COLOR switches them off.
std::unique_ptr<ConsoleDriver> make_driver_for(const std::optional<std::string>& gt_switch);

// The "INFO" switch: the driver's description and a new line on standard
// error (or `fd`).
void write_driver_info(const ConsoleDriver& driver, int fd = 2);

}  // namespace console
