// Drives the term console driver for the terminal tests.
//
//   term_driver_probe            clears the screen, prints enough lines from
//                                row 1 on to scroll at the bottom row, a line
//                                of code-page-850 bytes, then waits for one
//                                key and names it
//   term_driver_probe PID_FILE   hides the cursor, writes its process id to
//                                PID_FILE and waits for a key until a signal
//                                ends it
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <string>

#include "console/console.h"
#include "console/term_driver.h"

namespace {

// Long enough for the test on a machine under any load; the test's tmux
// server ends the probe with the test.
constexpr std::chrono::minutes kLongestWait{5};

std::string key_name(const console::Key& key) {
  switch (key.code) {
    case console::KeyCode::none: return "none";
    case console::KeyCode::escape: return "esc";
    case console::KeyCode::enter: return "enter";
    case console::KeyCode::left: return "left";
    case console::KeyCode::right: return "right";
    case console::KeyCode::character: return std::string("char ") + static_cast<char>(key.character);
    default: return "other";
  }
}

void wait_for_a_signal(console::Console& console, const char* pid_file) {
  console.screen().set_cursor_shape(0);
  console.output().print_line({core::Value::text("Waiting:")});
  std::ofstream(pid_file) << ::getpid() << "\n";
  console.read_key(kLongestWait);
}

}  // namespace

int main(int argc, char** argv) {
  core::Settings settings;
  console::Console console(settings);
  if (console.start(std::make_unique<console::TermDriver>())) return 2;
  if (argc > 1) {
    wait_for_a_signal(console, argv[1]);
    return 0;
  }
  console::Screen& screen = console.screen();
  console::ConsoleOutput& output = console.output();
  screen.clear_screen();
  screen.set_cursor(0, 0);
  for (int i = 1; i <= 28; ++i) output.print_line({core::Value::text("Line " + std::to_string(i))});
  output.print_line({core::Value::text("cp850: \xC6 \xDA\xC4\xBF")});
  output.print_line({core::Value::text("Press a key:")});
  console::Key key = console.read_key(kLongestWait);
  output.print_text({core::Value::text(" " + key_name(key))});
  console.stop();
  return 0;
}
