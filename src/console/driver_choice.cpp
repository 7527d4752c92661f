/*
 * Settles which driver a run gets in two steps: choose_driver turns the switch and the state of
 * standard output into a kind, and make_driver builds the driver of that kind. make_driver_for
 * feeds both from the process's own output and environment. Each build compiles one pair of these
 * functions, with the stream driver available in both.
 */
#include "console/driver_choice.h"

#include <cstdlib>
#include <string_view>

#include "console/colour.h"
#include "console/std_driver.h"
#include "platform/ascii_case.h"
#include "platform/standard_streams.h"
#include "platform/terminal_io.h"
#ifdef _WIN32
#include "console/win_driver.h"
#else
#include "console/term_driver.h"
#endif

namespace console {
namespace {

bool same_name(const std::string& given, const std::string& name) {
  return platform::equal_ignoring_ascii_case(given, name);
}

}  // namespace

#ifdef _WIN32

DriverKind choose_driver(const std::optional<std::string>& gt_switch, bool) {
  // Only "std" changes the outcome here, so standard output plays no part and its parameter has no
  // name.
  if (gt_switch && same_name(*gt_switch, "std")) return DriverKind::std_stream;
  return DriverKind::win;
}

std::unique_ptr<ConsoleDriver> make_driver(DriverKind kind, bool colours) {
  if (kind == DriverKind::std_stream) return std::make_unique<StdDriver>();
  return std::make_unique<WinDriver>(colours);
}

#else

DriverKind choose_driver(const std::optional<std::string>& gt_switch,
                         bool stdout_takes_sequences) {
  // A name that is recognised wins over what standard output is: "term" holds even when output
  // goes to a file.
  if (gt_switch && same_name(*gt_switch, "term")) return DriverKind::term;
  if (gt_switch && same_name(*gt_switch, "std")) return DriverKind::std_stream;
  return stdout_takes_sequences ? DriverKind::term : DriverKind::std_stream;
}

std::unique_ptr<ConsoleDriver> make_driver(DriverKind kind, bool colours) {
  if (kind == DriverKind::term) {
    TermDriver::Options options;
    options.colours = colours;
    return std::make_unique<TermDriver>(options);
  }
  return std::make_unique<StdDriver>();
}

#endif

std::unique_ptr<ConsoleDriver> make_driver_for(const std::optional<std::string>& gt_switch) {
  // TERM is looked at only when standard output is a terminal.
  const bool takes_sequences = platform::is_terminal(platform::kStandardOutput) &&
                               terminal_type_takes_sequences(std::getenv("TERM"));
  // The value is negated: NO_COLOR=1 gives colours false, an empty NO_COLOR leaves them true.
  return make_driver(choose_driver(gt_switch, takes_sequences),
                     !colours_switched_off(std::getenv("NO_COLOR")));
}

void write_driver_info(const ConsoleDriver& driver, int fd) {
  platform::write_all(fd, driver.description() + "\n");
}

}  // namespace console
