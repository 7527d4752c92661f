/*
 * Prints the variables of a memory-variable file as a table and reports damage after it. run_list
 * reads the whole file first; when that finds damage or no records, it asks file_kind_hint whether
 * the file is of another kind, and a hint replaces the listing. Otherwise write_listing measures
 * the names and listed_line builds each row, adding the unscrambled text where the name calls for
 * it.
 */
#include "tools/control/list_command.h"

#include <algorithm>
#include <iomanip>
#include <sstream>
#include <string>
#include <vector>

#include "steps/descramble.h"
#include "tools/control/control_file.h"
#include "tools/control/control_values.h"
#include "tools/control/file_kind.h"
#include "tools/shared/exit_codes.h"
#include "tools/shared/shown_text.h"
#include "tools/shared/tool_failure.h"
#include "variables/name_table.h"

namespace tools {

const char kListHelp[] = R"(usage: quillmark-control list FILE [--long-names] [--bytes]

Lists every variable of a memory-variable file in file order: name, kind,
width, decimals and value, and the scrambled ones unscrambled. Texts are
shown between double quotes, control bytes as \xNN and the backslash as \\.
A file of another kind is named for what it seems to be. Of a damaged file,
the variables before the damage are listed, then the error stream says what
is wrong: the file is empty, is not a control file, is cut inside a record
or after one (no end byte), or a record is damaged.

--long-names  reads the record layout with long names
--bytes       shows every byte outside printable ASCII as \xNN

Exit status: 0 done, 1 the file could not be read or is damaged, 2 bad
arguments.
)";

namespace {

// A name as shown and the columns it takes. Both are kept because in UTF-8 the byte count of
// `shown` can be larger than its columns.
struct ListedName {
  std::string shown;
  std::size_t columns;
};

std::string listed_line(const variables::MemoryRecord& record, const ListedName& name,
                        std::size_t name_width, TextEncoding form) {
  std::ostringstream line;
  // name_width must be at least name.columns, or the unsigned subtraction wraps round;
  // write_listing ensures this by taking the maximum. The padding is made by hand because setw
  // would count bytes.
  line << name.shown << std::string(name_width - name.columns, ' ') << "  "
       << kind_letter(record.value) << std::right << std::setw(7) << shown_width(record.value)
       << std::setw(5) << (record.value.is_number() ? record.value.decimals() : 0) << "  "
       << shown_value(record.value, form);
  // scrambling_of compares names exactly, so the name from the file is normalised first. Only
  // texts are unscrambled, since scramble_texts leaves the other kinds as given.
  std::optional<steps::OffsetPair> pair = scrambling_of(variables::normalise_name(record.name));
  if (pair && record.value.is_text()) {
    line << "  unscrambled: "
         << shown_value(core::Value::text(steps::unscramble(record.value.as_text(), *pair)), form);
  }
  std::string text = line.str();
  // An empty value (the empty date) leaves no blanks at the end.
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

void write_listing(const ControlFileContents& contents, std::ostream& out, TextEncoding form) {
  std::vector<ListedName> names;
  // Starts at the length of "NAME", so the heading fits over shorter names and name_width - 4
  // cannot go below zero. All names are measured before the first row is written, and names[i]
  // belongs to records[i].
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

}  // namespace

int run_list(Arguments arguments, const CommandContext& context) {
  CommandLine line = parse_command_line(arguments, {"--long-names", "--bytes"}, {}, "FILE");
  if (line.operands.size() > 1) throw UsageError("list takes one FILE");
  const std::string path(line.operands[0]);
  bool long_names = line.has("--long-names");
  ControlFileContents contents = read_control_file(path, long_names);
  // A file of another kind fails at its first record, or reads as none.
  if (contents.damage || contents.records.empty()) {
    // A hint ends the run before any listing, even if some records were read, since records taken
    // from a file of another kind would mean nothing.
    if (std::optional<std::string> hint = file_kind_hint(path, long_names)) {
      context.err << error_line(shown_given(path) + ": " + *hint);
      return kFailed;
    }
  }
  const TextEncoding form = shown_encoding(line, context.locale);
  // What could be read is shown; a file with nothing to show has no heading.
  if (!contents.damage || !contents.records.empty()) write_listing(contents, context.out, form);
  // Comes after the listing, so the records before the fault are still shown, yet the exit status
  // tells scripts that the list is incomplete.
  if (contents.damage) {
    context.err << error_line(shown_given(path) + ": " + shown_text(*contents.damage, form));
    return kFailed;
  }
  return kDone;
}

}  // namespace tools
