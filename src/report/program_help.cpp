/*
 * Answers a lone help or version argument with the text to print, and any other command line with
 * no value. The help is put together from two fixed pieces around the switch lines that
 * process::switches_help() supplies, so a switch added to that table appears here without a change
 * to this text.
 */
#include "report/program_help.h"

#include "core/version.h"
#include "process/known_switches.h"

namespace report {
namespace {

constexpr const char* kUsageBeforeSwitches =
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
)";

// The raw string opens with a line feed; as the switch list ends with one too, a blank line parts
// them.
constexpr const char* kUsageAfterSwitches = R"(
-h, --help     prints this help (as the only argument)
-V, --version  prints the version (as the only argument)

Exit status: 0 after the report, 1 after a run-time error.
The manual: man quillmark. The package installs a sample installation in
/usr/share/doc/quillmark/examples: copy it where you may write to try it on.
)";

}  // namespace

std::optional<std::string> program_help(const std::vector<std::string>& arguments) {
  // With a second argument beside it, even --help gives no text here.
  if (arguments.size() != 1) return std::nullopt;
  const std::string& argument = arguments[0];
  if (argument == "--help" || argument == "-h") {
    return kUsageBeforeSwitches + process::switches_help() + kUsageAfterSwitches;
  }
  if (argument == "--version" || argument == "-V") {
    return std::string("quillmark ") + core::kVersionText + "\n";
  }
  return std::nullopt;
}

}  // namespace report
