#include "report/program_help.h"

#include "core/version.h"

namespace report {
namespace {

constexpr const char* kUsage =
    R"(usage: quillmark [//SWITCH[:VALUE] ...]
       quillmark --help | --version

Prints the control information of the installation in the current directory:
the number of companies it is set up for, the companies registered, the
company name, the copy identifier, the disk number and the number of users.
It reads the control file CONTROLE.OVL (else CONTROLE.IC) and counts the
records of the companies table FIRMAS.DAT; it changes neither file, but it
needs write access to FIRMAS.DAT and to its directory (for error.log).

Runtime switches, also read from the environment variable TESSARA (else
MORVANE); other arguments are ignored:
  //GT:term      the full-screen console driver (the default on a terminal)
  //GT:std       plain lines on standard output (the default in a pipe)
  //NOALERT      no alert box after a run-time error: report it and end
  //INFO         the console driver and the runtime on standard error
  //BUILD        the runtime's version and build on standard error
  //STDERR:n     the runtime's error output to file descriptor n

-h, --help     prints this help (as the only argument)
-V, --version  prints the version (as the only argument)

Exit status: 0 after the report, 1 after a run-time error.
The manual: man quillmark. The package installs a sample installation in
/usr/share/doc/quillmark/examples: copy it where you may write to try it on.
)";

}  // namespace

std::optional<std::string> program_help(const std::vector<std::string>& arguments) {
  if (arguments.size() != 1) return std::nullopt;
  const std::string& argument = arguments[0];
  if (argument == "--help" || argument == "-h") return kUsage;
  if (argument == "--version" || argument == "-V") {
    return std::string("quillmark ") + core::kVersionText + "\n";
  }
  return std::nullopt;
}

}  // namespace report
