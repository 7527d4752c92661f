/*
 * Builds a control file from the command line. run_write parses every argument into a WriteRequest
 * before anything is written, so a bad argument leaves an existing file untouched. It then warns
 * of unsuitable kinds, scrambles the texts that need it and hands the request to
 * write_control_file.
 */
#include "tools/control/write_command.h"

#include <set>
#include <string>
#include <vector>

#include "tools/control/control_file.h"
#include "tools/control/control_values.h"
#include "tools/shared/exit_codes.h"
#include "tools/shared/tool_failure.h"
#include "variables/memory_file_reader.h"

namespace tools {

// The limits in this text are typed by hand: 32766 and 15 repeat kLongestText and kMostDigits, so
// a change there has to be made here too.
const char kWriteHelp[] = R"(usage: quillmark-control write FILE [--force] [--long-names] [--raw] [--bytes]
                               NAME[:KIND]=VALUE ...

Writes a control file (memory-variable format) holding the variables given,
in name order. KIND is a letter (C when left out):
  C  text, at most 32766 bytes in code page 850
  N  number: -?DIGITS[.DIGITS], at most 15 digits; the display width and
     decimals are the digits written: 12.5 has width 2, 1 decimal
  D  date: YYYY-MM-DD; empty for the empty date
  T  timestamp: YYYY-MM-DD HH:MM[:SS[.mmm]]
  L  logical: T or F (also Y, N, .T., .F.)
e.g.  NUMEMP=12  NO_US1=5  VALOR:N=12.5  INICIO:D=2000-12-14  ATIVO:L=T

A name is a letter or "_", then letters, digits and "_"; at most 10
characters (63 with --long-names), taken in upper case. NOMEMP1001 (the
company name), NO_HD (the disk number) and NO_US1 (the number of users) are
texts stored scrambled, as the report reads them. NUMEMP, NOMEMP1001,
NVERSAO1, NO_HD and NO_US1 are texts to the report: another kind is written,
with a warning, and the report then stops with an error.

--force       replaces an existing file (file names match in any letter case)
--long-names  the record layout with long names (the control file has short)
--raw         stores the scrambled values as given
--bytes       takes texts as bytes, whatever the locale

Exit status: 0 done, 1 a file could not be read or written, 2 bad arguments.
)";

namespace {

// The scrambled values are texts; values of other kinds stay as given.
void warn_of_kinds(const std::vector<Assignment>& variables, std::ostream& err) {
  // Only warns: the variable stays in the request and is written with the kind given.
  for (const Assignment& a : variables) {
    if (std::optional<std::string> warning = kind_warning(a)) {
      err << error_line("warning: " + *warning);
    }
  }
}

}  // namespace

int run_write(Arguments arguments, const CommandContext& context) {
  CommandLine line = parse_command_line(arguments, {"--force", "--long-names", "--raw", "--bytes"},
                                        {}, "FILE");
  // Filled by position, in the order of WriteRequest's fields. The last two are both bool, so
  // swapping them would still compile.
  WriteRequest request{std::string(line.operands[0]), {}, line.has("--force"),
                       line.has("--long-names")};
  // Has to come from the same layout that request.long_names selects for writing.
  std::size_t name_limit = request.long_names ? variables::kLongLayout.name_limit
                                              : variables::kShortLayout.name_limit;
  std::set<std::string> names;
  // Starts at 1 because operand 0 is the FILE.
  for (std::size_t i = 1; i < line.operands.size(); ++i) {
    Assignment a = parse_assignment(line.operands[i], name_limit, given_encoding(line, context.locale));
    // The names are already in upper case, so "numemp=1 NUMEMP=2" counts as given twice. This
    // keeps the names distinct, as WriteRequest requires.
    if (!names.insert(a.name).second) throw UsageError(a.name + ": given twice");
    request.variables.push_back(std::move(a));
  }
  if (request.variables.empty()) {
    throw UsageError("write needs at least one NAME[:KIND]=VALUE (a control file without "
                     "variables gives the report nothing to read)");
  }
  warn_of_kinds(request.variables, context.err);
  // With --raw a text that is already scrambled goes in unchanged; without it, it would be
  // scrambled a second time.
  if (!line.has("--raw")) scramble_texts(request.variables);
  // A failed write throws and does not come back here. The line returned tells only which rights
  // the new file could not keep, so the run still ends with kDone.
  if (const std::string unkept = write_control_file(request); !unkept.empty()) {
    context.err << kProgram << unkept << '\n';
  }
  return kDone;
}

}  // namespace tools
