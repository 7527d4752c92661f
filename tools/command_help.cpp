/*
 * Holds the help texts of quillmark-control and hands them out as strings; printing them is left
 * to the caller. The general help is one literal, while the commands' own texts sit in a table
 * searched by name. A name outside the table gives an empty optional, not an empty text, so a
 * caller can tell an unknown command from a known one. The texts state options, limits and exit
 * statuses by hand, so a change to a command's behaviour needs a matching change here.
 */
#include "tools/command_help.h"

#include <array>

namespace tools {
namespace {

// Both members point to string literals, which last for the whole run; this lets the table be
// constexpr and ready before any other code asks for it.
struct Help {
  // The lookup key, spelled as the user types it. It should be unique, since the search stops at
  // the first match.
  const char* command;
  // The text ends with its own line break, so it can be printed as it is.
  const char* text;
};

// The size is written out: a fifth command needs the 4 raised or the array does not compile, and a
// size above the number of entries would leave a null command pointer for find_command to compare
// with. The raw strings keep line breaks and backslashes as typed, so \xNN and \t reach the user
// unchanged, but a closing parenthesis directly followed by a double quote would end the text
// early. The companies text also stands in tools/companies/companies_command.cpp as
// kCompaniesHelp, and the two have to be edited together.
constexpr std::array<Help, 4> kCommands = {{
    {"write", R"(usage: quillmark-control write FILE [--force] [--long-names] [--raw] [--bytes]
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
)"},
    {"list", R"(usage: quillmark-control list FILE [--long-names] [--bytes]

Lists every variable of a memory-variable file in file order: name, kind,
width, decimals and value, and the scrambled ones unscrambled. Texts are
shown between double quotes, control bytes as \xNN and the backslash as \\.
A file of another kind is named for what it seems to be.

--long-names  reads the record layout with long names
--bytes       shows every byte outside printable ASCII as \xNN

Exit status: 0 done, 1 a file could not be read or written, 2 bad arguments.
)"},
    {"companies", R"(usage: quillmark-control companies FILE [--force] [--bytes] [--count N]
                                   [--deleted N[,N...]] [NAME[|CITY] ...]

Writes a companies table (dBASE layout) with one record per NAME, a city
after "|"; CODIGO numbers the records from 1. The date in the header is
today, or that of SOURCE_DATE_EPOCH.

--count N       N records: the names given, then "EMPRESA n"
--deleted N,..  marks these records (numbered from 1) as deleted
--force         replaces an existing file (file names match in any letter case)
--bytes         takes texts as bytes, whatever the locale

Exit status: 0 done, 1 a file could not be read or written, 2 bad arguments.
)"},
    {"inventory", R"(usage: quillmark-control inventory [--format FORM] [--json] [--recursive]
                                    [--bytes] [--jobs N] DIR ...

Reads each installation DIR as the report does and shows, one line each: the
directory, the control file, NUMEMP, the companies in FIRMAS.DAT (deleted
ones counted), the company name, the copy identifier, the disk number and the
users; or why it could not be read. Nothing is written into an installation.

--format FORM  table  an aligned table for people (the default); on a
                      terminal, long texts are cut to fit its width
               tsv    tab-separated values, one line of field names first;
                      a tab, line feed, carriage return and backslash in a
                      field are written \t, \n, \r and \\
               csv    comma-separated values, one line of field names first,
                      quoted as RFC 4180 says
               json   one JSON object per line, texts in UTF-8
               The fields: directory, control_file, numemp, companies,
               company_name, copy_id, disk_number, users, error.
--json         the same as --format json
--recursive    every directory under DIR that holds a control file or
               FIRMAS.DAT (one without its control file is broken); links
               are not followed, and a directory the walk is already inside
               is passed over with a line on the error stream
--bytes        shows texts as their bytes (code page 850), whatever the
               locale; not with JSON
--jobs N       read up to N installations at once (1 to 64, default 8): the
               output is the same, in the same order; on a file server the
               waits of several reads overlap, on a local disk they cost
               next to nothing

Exit status: 0 when every installation was read, 1 when one could not be,
2 bad arguments.
)"},
}};

// The match is exact and depends on letter case: "list" is found, "List" and an empty name are
// not. The pointer returned leads into the static table, so it stays valid and nobody frees it.
const Help* find_command(const std::string& command) {
  for (const Help& help : kCommands) {
    // The left side is a std::string, so this compares characters and not addresses.
    if (command == help.command) return &help;
  }
  return nullptr;
}

}  // namespace

// The list of commands in this text is not built from kCommands: a new command needs a line here
// as well as an entry in the table. The text begins right after the opening parenthesis so that
// the output does not start with a blank line.
std::string general_help() {
  return R"(usage: quillmark-control COMMAND [OPTION ...] ARGUMENT ...
       quillmark-control help [COMMAND]
       quillmark-control --help | --version

Sets up and inspects the files of an installation. The commands:
  write      writes a control file holding the variables given
  list       lists every variable of a control file, scrambled ones unscrambled
  companies  writes a companies table, one record per company
  inventory  shows the control information of installations, one line each
"quillmark-control help COMMAND" (or "COMMAND --help") shows the command's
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
}

// The caller gets its own copy of the text. "inventory" gives that command's help, while "help"
// gives nothing, because it has no entry in the table although the general help mentions it.
std::optional<std::string> command_help(const std::string& command) {
  const Help* help = find_command(command);
  if (help == nullptr) return std::nullopt;
  return help->text;
}

}  // namespace tools
