#include "tools/control_command.h"

#include <initializer_list>
#include <string>
#include <string_view>

#include "core/version.h"
#include "platform/os_error.h"
#include "tools/companies/companies_command.h"
#include "tools/control/list_command.h"
#include "tools/control/write_command.h"
#include "tools/inventory/inventory_command.h"
#include "tools/shared/command.h"
#include "tools/shared/command_line.h"
#include "tools/shared/exit_codes.h"
#include "tools/shared/shown_text.h"
#include "tools/shared/tool_failure.h"

namespace tools {
namespace {

// The commands, in the order the general help lists them.
constexpr Command kCommands[] = {
    {"write", "writes a control file holding the variables given", kWriteHelp, run_write},
    {"list", "lists every variable of a control file, scrambled ones unscrambled", kListHelp,
     run_list},
    {"companies", "writes a companies table, one record per company", kCompaniesHelp,
     run_companies},
    {"inventory", "shows the control information of installations, one line each",
     kInventoryHelp, run_inventory},
};

const Command* command_named(std::string_view name) {
  for (const Command& command : control_commands()) {
    if (name == command.name) return &command;
  }
  return nullptr;
}

constexpr const char* kGeneralUsage = R"(usage: quillmark-control COMMAND [OPTION ...] ARGUMENT ...
       quillmark-control help [COMMAND]
       quillmark-control --help | --version

Sets up and inspects the files of an installation. The commands:
)";

constexpr const char* kGeneralNotes = R"("quillmark-control help COMMAND" (or "COMMAND --help") shows the command's
own help; "man quillmark-control" gives each command with an example.

Texts follow the locale (LC_ALL, else LC_CTYPE, else LANG): in a UTF-8 locale
values given are converted to code page 850, as the files hold them, and texts
are shown in UTF-8; in any other locale their bytes are taken and shown as
they are. --bytes takes and shows bytes whatever the locale.

-h, --help     prints this help, or after a command that command's own
-V, --version  prints the version and ends
--             ends the options: an operand that begins with "-" comes after it

Exit status: 0 done, 1 a file could not be read or written, 2 bad arguments.
)";

// Where a bad command line is pointed to: the help of the command given,
// or of the whole program.
std::string help_hint(Arguments arguments) {
  std::string asked = "quillmark-control ";
  if (!arguments.empty() && command_named(arguments[0]) != nullptr) {
    asked += std::string(arguments[0]) + " ";
  }
  return "Try '" + asked + "--help' for more information.\n";
}

// The help of the whole command: the commands with their summaries, what
// they share, the exit status.
std::string general_help() {
  std::string help = kGeneralUsage;
  for (const Command& command : control_commands()) {
    std::string name = std::string("  ") + command.name;
    name.resize(13, ' ');
    help += name + command.summary + "\n";
  }
  return help + kGeneralNotes;
}

// "help [COMMAND]": the whole command's help, or the command's own.
std::string asked_help(Arguments arguments) {
  if (arguments.size() == 1) return general_help();
  if (arguments.size() > 2) throw UsageError("help takes one COMMAND");
  const std::string name = arguments[1];
  const Command* command = command_named(name);
  if (command == nullptr) throw UsageError("help: unknown command \"" + shown_given(name) + "\"");
  return command->help;
}

int dispatch(Arguments arguments, const CommandContext& context) {
  if (arguments.empty()) throw UsageError("no command given");
  const std::string name = arguments[0];
  if (const Command* command = command_named(name)) return command->run(arguments, context);
  if (name == "help") {
    context.out << asked_help(arguments);
    return kDone;
  }
  if (name.starts_with("-")) throw UsageError("unknown option " + shown_given(name));
  throw UsageError("unknown command \"" + shown_given(name) + "\"");
}

// Whether one of `options` comes before the end of the options ("--").
bool asks_for(Arguments arguments, std::initializer_list<const char*> options) {
  for (const std::string_view a : arguments) {
    if (a == "--") return false;
    for (const char* option : options) {
      if (a == option) return true;
    }
  }
  return false;
}

// Output that could not be written (a full disk, an I/O error) fails the
// run, with one line that says why. Output to a reader that has gone is
// only dropped: the run ends as it would have, without a word.
int output_finished(DescriptorStream& out, std::ostream& err, int code) {
  out.flush();
  if (out.failure() == 0 || out.reader_gone()) return code;
  err << error_line("cannot write to standard output: " +
                    platform::os_error_text(out.failure()));
  err.flush();
  return kFailed;
}

int run(Arguments arguments, const CommandContext& context) {
  std::ostream& out = context.out;
  std::ostream& err = context.err;
  if (asks_for(arguments, {"--help", "-h"})) {
    // After a command word, that command's own help.
    const Command* command = command_named(arguments[0]);
    out << (command != nullptr ? command->help : general_help());
    return kDone;
  }
  if (asks_for(arguments, {"--version", "-V"})) {
    out << "quillmark-control " << core::kVersionText << '\n';
    return kDone;
  }
  try {
    return dispatch(arguments, context);
  } catch (const UsageError& e) {
    err << error_line(e.what()) << help_hint(arguments);
    return kBadArguments;
  } catch (const ToolFailure& e) {
    err << error_line(e.what());
    return kFailed;
  }
}

}  // namespace

std::span<const Command> control_commands() { return kCommands; }

int run_control_command(Arguments arguments, DescriptorStream& out, DescriptorStream& err) {
  // What the commands learn of their descriptors is read here, once.
  const CommandContext context{out, err, locale_text_encoding(), terminal_width(out.fd()),
                               err.fd()};
  const int code = run(arguments, context);
  const int finished = output_finished(out, err, code);
  err.flush();
  return finished;
}

}  // namespace tools
