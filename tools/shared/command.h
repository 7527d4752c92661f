// One command of the companion: its name, the line the general help gives
// it, its own help and the function that runs it. The commands stand in
// one table (tools/control_command.cpp), which dispatches, answers "help"
// and writes the general help's list of commands.
#pragma once

#include <cstddef>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "tools/shared/command_line.h"
#include "tools/shared/shown_text.h"

namespace tools {

// What the companion's messages on the error stream begin with.
inline constexpr const char* kProgram = "quillmark-control: ";

// A line of the companion on the error stream: its name, the message with
// every control still in it escaped (controls_escaped), a new line.
std::string error_line(std::string_view message);

// What every command runs with: standard output, the error stream, the
// locale's encoding of texts, and what the output goes to, all read once
// for the whole run before the command starts.
struct CommandContext {
  std::ostream& out;
  std::ostream& err;
  TextEncoding locale;
  // The width of the terminal standard output goes to; none when it goes
  // to a pipe or a file.
  std::optional<std::size_t> terminal_width;
  // Where a progress line may be drawn (it shows only on a terminal), or -1.
  int progress_fd = -1;
};

// The width of the terminal that `fd` is, none when it is not one: COLUMNS
// when that holds a width, else what the terminal says.
std::optional<std::size_t> terminal_width(int fd);

struct Command {
  const char* name;
  const char* summary;  // its line among the commands of the general help
  const char* help;     // "help COMMAND" and "COMMAND --help"
  // `arguments` begin with the command word. The exit code; a bad command
  // line throws UsageError, a file that fails ToolFailure.
  int (*run)(Arguments arguments, const CommandContext& context);
};

// The form of texts given and shown: the locale's, or bytes with --bytes.
TextEncoding given_encoding(const CommandLine& line, TextEncoding locale);
TextEncoding shown_encoding(const CommandLine& line, TextEncoding locale);

}  // namespace tools
