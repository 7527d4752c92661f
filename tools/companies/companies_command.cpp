/*
 * Turns the arguments of the companies command into a CompaniesRequest and has the table written
 * from it. The whole request is filled before write_companies_table runs, so an argument refused
 * while parsing leaves the output file untouched. Failures leave as exceptions; the one status
 * returned here is kDone.
 */
#include "tools/companies/companies_command.h"

#include <string>

#include "tools/companies/companies_table.h"
#include "tools/shared/exit_codes.h"

namespace tools {

// A const at namespace scope is private to its source file unless declared extern first, which the
// included header does.
const char kCompaniesHelp[] = R"(usage: quillmark-control companies FILE [--force] [--bytes] [--count N]
                                   [--deleted N[,N...]] [NAME[|CITY] ...]

Writes a companies table (dBASE layout) with one record per NAME, a city
after "|"; CODIGO numbers the records from 1. The date in the header is
today, or that of SOURCE_DATE_EPOCH.

--count N       N records: the names given, then "EMPRESA n"
--deleted N,..  marks these records (numbered from 1) as deleted
--force         replaces an existing file (file names match in any letter case)
--bytes         takes texts as bytes, whatever the locale

Exit status: 0 done, 1 a file could not be read or written, 2 bad arguments.
)";

int run_companies(Arguments arguments, const CommandContext& context) {
  CommandLine line = parse_command_line(arguments, {"--force", "--bytes"},
                                        {"--count", "--deleted"}, "FILE");
  CompaniesRequest request;
  request.path = line.operands[0];
  request.replace = line.has("--force");
  // Operand 0 is the file, so the companies start at 1.
  for (std::size_t i = 1; i < line.operands.size(); ++i) {
    request.companies.push_back(
        parse_company(std::string(line.operands[i]), given_encoding(line, context.locale)));
  }
  if (auto count = line.values.find("--count"); count != line.values.end()) {
    request.count = parse_record_number("--count", count->second);
  }
  if (auto deleted = line.values.find("--deleted"); deleted != line.values.end()) {
    request.deleted = parse_record_numbers("--deleted", deleted->second);
  }
  // This throws on a malformed SOURCE_DATE_EPOCH, so it has to come before the file is written.
  request.last_update = table_date_now();
  // A text returned here is a notice and not a failure: the table is written, and the status stays
  // kDone.
  if (const std::string unkept = write_companies_table(request); !unkept.empty()) {
    context.err << kProgram << unkept << '\n';
  }
  return kDone;
}

}  // namespace tools
