#include "tools/control_command.h"

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <iomanip>
#include <set>
#include <sstream>

#include "core/version.h"
#include "platform/os_error.h"
#include "report/descramble.h"
#include "tools/command_help.h"
#include "tools/companies/companies_table.h"
#include "tools/control/control_file.h"
#include "tools/control/control_values.h"
#include "tools/control/file_kind.h"
#include "tools/inventory/inventory_command.h"
#include "tools/shared/command_line.h"
#include "tools/shared/exit_codes.h"
#include "tools/shared/shown_text.h"
#include "tools/shared/tool_failure.h"
#include "variables/memory_file_reader.h"
#include "variables/name_table.h"

namespace tools {
namespace {


constexpr const char* kProgram = "quillmark-control: ";

// Where a bad command line is pointed to: the help of the command given,
// or of the whole program.
std::string help_hint(Arguments arguments) {
  std::string asked = "quillmark-control ";
  if (!arguments.empty() && arguments[0] != std::string_view("help") &&
      command_help(arguments[0])) {
    asked += std::string(arguments[0]) + " ";
  }
  return "Try '" + asked + "--help' for more information.\n";
}

// How texts given and shown meet the user: the locale's form, or bytes.
TextForm given_form(const CommandLine& line, TextForm locale) {
  return line.has("--bytes") ? TextForm::bytes : locale;
}

TextForm shown_form(const CommandLine& line, TextForm locale) {
  return line.has("--bytes") ? TextForm::escapes : locale;
}

// --- write ---

// The scrambled values are texts; values of other kinds stay as given.
void warn_of_kinds(const std::vector<Assignment>& variables, std::ostream& err) {
  for (const Assignment& a : variables) {
    if (std::optional<std::string> warning = kind_warning(a)) {
      err << kProgram << "warning: " << *warning << '\n';
    }
  }
}

int run_write(Arguments arguments, std::ostream& err, TextForm locale) {
  CommandLine line = parse_command_line(arguments, {"--force", "--long-names", "--raw", "--bytes"},
                                        {}, "FILE");
  WriteRequest request{std::string(line.operands[0]), {}, line.has("--force"),
                       line.has("--long-names")};
  std::size_t name_limit = request.long_names ? variables::kLongLayout.name_limit
                                              : variables::kShortLayout.name_limit;
  std::set<std::string> names;
  for (std::size_t i = 1; i < line.operands.size(); ++i) {
    Assignment a = parse_assignment(line.operands[i], name_limit, given_form(line, locale));
    if (!names.insert(a.name).second) throw UsageError(a.name + ": given twice");
    request.variables.push_back(std::move(a));
  }
  if (request.variables.empty()) {
    throw UsageError("write needs at least one NAME[:KIND]=VALUE (a control file without "
                     "variables gives the report nothing to read)");
  }
  warn_of_kinds(request.variables, err);
  if (!line.has("--raw")) scramble_texts(request.variables);
  write_control_file(request);
  return kDone;
}

// --- list ---

struct ListedName {
  std::string shown;
  std::size_t columns;
};

std::string listed_line(const variables::MemoryRecord& record, const ListedName& name,
                        std::size_t name_width, TextForm form) {
  std::ostringstream line;
  line << name.shown << std::string(name_width - name.columns, ' ') << "  "
       << kind_letter(record.value) << std::right << std::setw(7) << shown_width(record.value)
       << std::setw(5) << (record.value.is_number() ? record.value.decimals() : 0) << "  "
       << shown_value(record.value, form);
  std::optional<report::OffsetPair> pair = scrambling_of(variables::normalise_name(record.name));
  if (pair && record.value.is_text()) {
    line << "  unscrambled: "
         << shown_value(core::Value::text(report::unscramble(record.value.as_text(), *pair)), form);
  }
  std::string text = line.str();
  // An empty value (the empty date) leaves no blanks at the end.
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

void write_listing(const ControlFileContents& contents, std::ostream& out, TextForm form) {
  std::vector<ListedName> names;
  std::size_t name_width = 4;
  for (const variables::MemoryRecord& r : contents.records) {
    std::string shown = shown_text(r.name, form);
    names.push_back({shown, shown_columns(shown, form)});
    name_width = std::max(name_width, names.back().columns);
  }
  out << "NAME" << std::string(name_width - 4, ' ') << "  KIND WIDTH  DEC  VALUE\n";
  for (std::size_t i = 0; i < contents.records.size(); ++i) {
    out << listed_line(contents.records[i], names[i], name_width, form) << '\n';
  }
}

int run_list(Arguments arguments, std::ostream& out, std::ostream& err,
             TextForm locale) {
  CommandLine line = parse_command_line(arguments, {"--long-names", "--bytes"}, {}, "FILE");
  if (line.operands.size() > 1) throw UsageError("list takes one FILE");
  const std::string path(line.operands[0]);
  bool long_names = line.has("--long-names");
  ControlFileContents contents = read_control_file(path, long_names);
  // A file of another kind fails at its first record, or reads as none.
  if (contents.damage || contents.records.empty()) {
    if (std::optional<std::string> hint = file_kind_hint(path, long_names)) {
      err << kProgram << path << ": " << *hint << '\n';
      return kFailed;
    }
  }
  write_listing(contents, out, shown_form(line, locale));
  if (contents.damage) {
    err << kProgram << path << ": record " << contents.records.size() + 1
        << " is damaged: " << shown_text(*contents.damage, shown_form(line, locale)) << '\n';
    return kFailed;
  }
  return kDone;
}

// --- companies ---

int run_companies(Arguments arguments, TextForm locale) {
  CommandLine line = parse_command_line(arguments, {"--force", "--bytes"},
                                        {"--count", "--deleted"}, "FILE");
  CompaniesRequest request;
  request.path = line.operands[0];
  request.replace = line.has("--force");
  for (std::size_t i = 1; i < line.operands.size(); ++i) {
    request.companies.push_back(
        parse_company(std::string(line.operands[i]), given_form(line, locale)));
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

// "help [COMMAND]": the whole command's help, or the command's own.
std::string asked_help(Arguments arguments) {
  if (arguments.size() == 1) return general_help();
  if (arguments.size() > 2) throw UsageError("help takes one COMMAND");
  const std::string command = arguments[1];
  std::optional<std::string> help = command_help(command);
  if (!help) throw UsageError("help: unknown command \"" + command + "\"");
  return *help;
}

int dispatch(Arguments arguments, std::ostream& out, std::ostream& err) {
  if (arguments.empty()) throw UsageError("no command given");
  // The locale is read once, for the whole run.
  TextForm locale = locale_text_form();
  const std::string command = arguments[0];
  if (command == "write") return run_write(arguments, err, locale);
  if (command == "list") return run_list(arguments, out, err, locale);
  if (command == "companies") return run_companies(arguments, locale);
  if (command == "inventory") return run_inventory(arguments, out, err, locale);
  if (command == "help") {
    out << asked_help(arguments);
    return kDone;
  }
  if (command.starts_with("-")) throw UsageError("unknown option " + command);
  throw UsageError("unknown command \"" + command + "\"");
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
  err << kProgram << "cannot write to standard output: " << platform::os_error_text(out.failure())
      << '\n';
  err.flush();
  return kFailed;
}

int run(Arguments arguments, std::ostream& out, std::ostream& err) {
  if (asks_for(arguments, {"--help", "-h"})) {
    // After a command word, that command's own help.
    std::optional<std::string> help = command_help(arguments[0]);
    out << (help ? *help : general_help());
    return kDone;
  }
  if (asks_for(arguments, {"--version", "-V"})) {
    out << "quillmark-control " << core::kVersionText << '\n';
    return kDone;
  }
  try {
    return dispatch(arguments, out, err);
  } catch (const UsageError& e) {
    err << kProgram << e.what() << '\n' << help_hint(arguments);
    return kBadArguments;
  } catch (const ToolFailure& e) {
    err << kProgram << e.what() << '\n';
    return kFailed;
  }
}

}  // namespace

int run_control_command(Arguments arguments, DescriptorStream& out, std::ostream& err) {
  const int code = run(arguments, out, err);
  const int finished = output_finished(out, err, code);
  err.flush();
  return finished;
}

}  // namespace tools
