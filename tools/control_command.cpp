#include "tools/control_command.h"

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <iomanip>
#include <map>
#include <set>
#include <sstream>

#include "core/version.h"
#include "report/descramble.h"
#include "tools/companies_table.h"
#include "tools/control_file.h"
#include "tools/control_values.h"
#include "tools/tool_failure.h"
#include "variables/memory_file_reader.h"
#include "variables/name_table.h"

namespace tools {
namespace {

constexpr int kDone = 0;
constexpr int kFailed = 1;
constexpr int kBadArguments = 2;

constexpr const char* kSynopsis =
    "usage: quillmark-control write FILE [--force] [--long-names] [--raw] NAME[:KIND]=VALUE ...\n"
    "       quillmark-control list FILE [--long-names]\n"
    "       quillmark-control companies FILE [--force] [--count N] [--deleted N[,N...]]\n"
    "                                        [NAME[|CITY] ...]\n";

constexpr const char* kDetails =
    "\n"
    "Sets up and inspects the files of an installation.\n"
    "\n"
    "write      writes a control file (memory-variable format) holding the variables\n"
    "           given, in name order. KIND is a letter (C when left out):\n"
    "             C  text: VALUE's bytes as given (code page 850), at most 32766\n"
    "             N  number: -?DIGITS[.DIGITS], at most 15 digits; the display width\n"
    "                and decimals are the digits written: 12.5 has width 2, 1 decimal\n"
    "             D  date: YYYY-MM-DD; empty for the empty date\n"
    "             T  timestamp: YYYY-MM-DD HH:MM[:SS[.mmm]]\n"
    "             L  logical: T or F (also Y, N, .T., .F.)\n"
    "           e.g.  NUMEMP=12  NO_US1=5  VALOR:N=12.5  INICIO:D=2000-12-14  ATIVO:L=T\n"
    "           A name is a letter or \"_\", then letters, digits and \"_\"; at most\n"
    "           10 characters (63 with --long-names), taken in upper case.\n"
    "           NOMEMP1001 (the company name), NO_HD (the disk number) and NO_US1\n"
    "           (the number of users) are texts stored scrambled, as the report\n"
    "           reads them; --raw stores them as given.\n"
    "list       lists every variable of a memory-variable file in file order: name,\n"
    "           kind, width, decimals and value, and the scrambled ones unscrambled.\n"
    "           Texts are shown between double quotes with their bytes as they are,\n"
    "           except control bytes (\\xNN) and the backslash (\\\\).\n"
    "companies  writes a companies table (dBASE layout) with one record per NAME,\n"
    "           a city after \"|\"; CODIGO numbers the records from 1.\n"
    "           --count N      N records: the names given, then \"EMPRESA n\"\n"
    "           --deleted N,.. marks these records (numbered from 1) as deleted\n"
    "           The date in the header is today, or that of SOURCE_DATE_EPOCH.\n"
    "\n"
    "--force       replaces an existing file (file names match in any letter case)\n"
    "--long-names  the record layout with long names (the control file has short)\n"
    "--version     prints the version and ends\n"
    "\n"
    "Exit status: 0 done, 1 a file could not be read or written, 2 bad arguments.\n";

// A command line split into options and operands; "--" ends the options.
struct CommandLine {
  std::set<std::string> flags;
  std::map<std::string, std::string> values;
  std::vector<std::string> operands;

  bool has(const std::string& flag) const { return flags.count(flag) != 0; }
};

CommandLine parse_command_line(const std::vector<std::string>& arguments, const std::string& command,
                               const std::set<std::string>& flags,
                               const std::set<std::string>& valued) {
  CommandLine line;
  bool options_ended = false;
  for (std::size_t i = 1; i < arguments.size(); ++i) {
    const std::string& a = arguments[i];
    if (options_ended || !a.starts_with("--")) {
      line.operands.push_back(a);
    } else if (a == "--") {
      options_ended = true;
    } else if (flags.count(a) != 0) {
      line.flags.insert(a);
    } else if (std::size_t eq = a.find('='); eq != std::string::npos && valued.count(a.substr(0, eq))) {
      line.values[a.substr(0, eq)] = a.substr(eq + 1);
    } else if (valued.count(a) != 0) {
      if (i + 1 == arguments.size()) throw UsageError(a + " needs a value");
      line.values[a] = arguments[++i];
    } else {
      throw UsageError(command + ": unknown option " + a);
    }
  }
  if (line.operands.empty()) throw UsageError(command + " needs a FILE");
  return line;
}

std::uint32_t parse_record_number(const std::string& option, const std::string& text) {
  bool digits = !text.empty() && text.size() <= 9 &&
                std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
  if (!digits) throw UsageError(option + ": not a record number: \"" + text + "\"");
  return static_cast<std::uint32_t>(std::stoul(text));
}

std::vector<std::uint32_t> parse_record_numbers(const std::string& option, const std::string& list) {
  std::vector<std::uint32_t> numbers;
  std::size_t start = 0;
  for (;;) {
    std::size_t comma = list.find(',', start);
    numbers.push_back(parse_record_number(option, list.substr(start, comma - start)));
    if (comma == std::string::npos) return numbers;
    start = comma + 1;
  }
}

// --- write ---

// The scrambled values are texts, scrambled as the report unscrambles them.
void scramble_control_values(std::vector<Assignment>& variables) {
  for (const Assignment& a : variables) {
    if (scrambling_of(a.name) && !a.value.is_text()) {
      throw UsageError(a.name + ": holds a scrambled text (--raw stores other kinds as given)");
    }
  }
  scramble_texts(variables);
}

int run_write(const std::vector<std::string>& arguments) {
  CommandLine line = parse_command_line(arguments, "write", {"--force", "--long-names", "--raw"}, {});
  WriteRequest request{line.operands[0], {}, line.has("--force"), line.has("--long-names")};
  std::size_t name_limit = request.long_names ? variables::kLongLayout.name_limit
                                              : variables::kShortLayout.name_limit;
  std::set<std::string> names;
  for (std::size_t i = 1; i < line.operands.size(); ++i) {
    Assignment a = parse_assignment(line.operands[i], name_limit);
    if (!names.insert(a.name).second) throw UsageError(a.name + ": given twice");
    request.variables.push_back(std::move(a));
  }
  if (!line.has("--raw")) scramble_control_values(request.variables);
  write_control_file(request);
  return kDone;
}

// --- list ---

std::string listed_line(const variables::MemoryRecord& record, std::size_t name_width) {
  std::ostringstream line;
  line << std::left << std::setw(static_cast<int>(name_width)) << record.name << "  "
       << kind_letter(record.value) << std::right << std::setw(7) << shown_width(record.value)
       << std::setw(5) << (record.value.is_number() ? record.value.decimals() : 0) << "  "
       << shown_value(record.value);
  std::optional<report::OffsetPair> pair = scrambling_of(variables::normalise_name(record.name));
  if (pair && record.value.is_text()) {
    line << "  unscrambled: "
         << shown_value(core::Value::text(report::unscramble(record.value.as_text(), *pair)));
  }
  std::string text = line.str();
  // An empty value (the empty date) leaves no blanks at the end.
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

int run_list(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
  CommandLine line = parse_command_line(arguments, "list", {"--long-names"}, {});
  if (line.operands.size() > 1) throw UsageError("list takes one FILE");
  const std::string& path = line.operands[0];
  ControlFileContents contents = read_control_file(path, line.has("--long-names"));
  std::size_t name_width = 4;
  for (const variables::MemoryRecord& r : contents.records) name_width = std::max(name_width, r.name.size());
  out << std::left << std::setw(static_cast<int>(name_width)) << "NAME" << "  KIND WIDTH  DEC  VALUE\n";
  for (const variables::MemoryRecord& r : contents.records) out << listed_line(r, name_width) << '\n';
  out.flush();
  if (!out) throw ToolFailure("cannot write the listing");
  if (contents.damage) {
    err << "quillmark-control: " << path << ": record " << contents.records.size() + 1
        << " is damaged: " << *contents.damage << '\n';
    return kFailed;
  }
  return kDone;
}

// --- companies ---

int run_companies(const std::vector<std::string>& arguments) {
  CommandLine line = parse_command_line(arguments, "companies", {"--force"}, {"--count", "--deleted"});
  CompaniesRequest request;
  request.path = line.operands[0];
  request.replace = line.has("--force");
  for (std::size_t i = 1; i < line.operands.size(); ++i) {
    request.companies.push_back(parse_company(line.operands[i]));
  }
  if (auto count = line.values.find("--count"); count != line.values.end()) {
    request.count = parse_record_number("--count", count->second);
  }
  if (auto deleted = line.values.find("--deleted"); deleted != line.values.end()) {
    request.deleted = parse_record_numbers("--deleted", deleted->second);
  }
  request.last_update = table_date_now();
  write_companies_table(request);
  return kDone;
}

int dispatch(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
  if (arguments.empty()) throw UsageError("no command given");
  const std::string& command = arguments[0];
  if (command == "write") return run_write(arguments);
  if (command == "list") return run_list(arguments, out, err);
  if (command == "companies") return run_companies(arguments);
  throw UsageError("unknown command \"" + command + "\"");
}

// Whether one of `options` comes before the end of the options ("--").
bool asks_for(const std::vector<std::string>& arguments, std::initializer_list<const char*> options) {
  for (const std::string& a : arguments) {
    if (a == "--") return false;
    for (const char* option : options) {
      if (a == option) return true;
    }
  }
  return false;
}

}  // namespace

std::string control_usage() { return std::string(kSynopsis) + kDetails; }

int run_control_command(const std::vector<std::string>& arguments, std::ostream& out,
                        std::ostream& err) {
  if (asks_for(arguments, {"--help", "-h"})) {
    out << control_usage();
    return kDone;
  }
  if (asks_for(arguments, {"--version"})) {
    out << "quillmark-control " << core::kVersionText << '\n';
    return kDone;
  }
  try {
    return dispatch(arguments, out, err);
  } catch (const UsageError& e) {
    err << "quillmark-control: " << e.what() << '\n' << kSynopsis
        << "Try 'quillmark-control --help' for more.\n";
    return kBadArguments;
  } catch (const ToolFailure& e) {
    err << "quillmark-control: " << e.what() << '\n';
    return kFailed;
  }
}

}  // namespace tools
