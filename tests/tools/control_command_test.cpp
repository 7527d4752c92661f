// quillmark-control end to end: the built program run in temporary
// directories, its files read back byte for byte.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "core/version.h"
#include "steps/descramble.h"
#include "support/process_runner.h"
#include "support/test_support.h"
#include "tools/run_tool.h"
#include "tools/shared/exit_codes.h"

namespace tools_test {
namespace {

using testing_support::read_file;
using testing_support::TempDir;
using testing_support::write_file;


std::string scrambled_shown(const std::string& plain, steps::OffsetPair pair) {
  std::string shown = "\"";
  for (char c : steps::scramble(plain, pair)) {
    auto byte = static_cast<unsigned char>(c);
    if (byte == '\\') {
      shown += "\\\\";
    } else if (byte < 0x20 || byte == 0x7F) {
      char escaped[5];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
      shown += escaped;
    } else {
      shown += c;
    }
  }
  return shown + "\"";
}

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    lines.push_back(text.substr(start, end - start));
    start = end == std::string::npos ? text.size() : end + 1;
  }
  return lines;
}

TEST(ControlCommand, WritesEveryKindAndListsItBackInNameOrderWithScrambledValuesShownPlain) {
  TempDir dir;
  ToolRun written = run_tool({"write", "CONTROLE.OVL", "numemp=12", "NOMEMP1001=Padaria P\xC6o Ltda",
                              "NVERSAO1=QM-0042", "NO_HD=48213", "NO_US1=5", "VALOR:N=12.5",
                              "SALDO:N=-3", "GRANDE:N=12345678901", "INICIO:D=2000-12-14",
                              "FIM:D=", "ATIVO:L=T", "PARADO:L=.f.", "HORA:T=2001-02-03 12:00:00.500",
                              "BYTES=a\\b\x01\x82\"", "VAZIO="},
                             dir.path());
  ASSERT_EQ(written.exit_code, 0) << written.err;
  EXPECT_EQ(written.out + written.err, "");

  ToolRun listed = run_tool({"list", "CONTROLE.OVL"}, dir.path());
  ASSERT_EQ(listed.exit_code, 0) << listed.err;
  std::vector<std::string> expected = {
      "NAME        KIND WIDTH  DEC  VALUE",
      "ATIVO       L      1    0  T",
      "BYTES       C      6    0  \"a\\\\b\\x01\\x82\"\"",
      "FIM         D     10    0",
      "GRANDE      N     11    0  12345678901",
      "HORA        T     23    0  2001-02-03 12:00:00.500",
      "INICIO      D     10    0  2000-12-14",
      "NOMEMP1001  C     16    0  " + scrambled_shown("Padaria P\xC6o Ltda", steps::kNameOffsets) +
          "  unscrambled: \"Padaria P\xC6o Ltda\"",
      "NO_HD       C      5    0  " + scrambled_shown("48213", steps::kNumberOffsets) +
          "  unscrambled: \"48213\"",
      "NO_US1      C      1    0  " + scrambled_shown("5", steps::kNumberOffsets) +
          "  unscrambled: \"5\"",
      "NUMEMP      C      2    0  \"12\"",
      "NVERSAO1    C      7    0  \"QM-0042\"",
      "PARADO      L      1    0  F",
      "SALDO       N      2    0  -3",
      "VALOR       N      2    1  12.5",
      "VAZIO       C      0    0  \"\"",
  };
  EXPECT_EQ(lines_of(listed.out), expected);
}

TEST(ControlCommand, WritesTheShortRecordLayoutOfTheRuntime) {
  TempDir dir;
  ASSERT_EQ(run_tool({"write", "C.OVL", "NUMEMP=12"}, dir.path()).exit_code, 0);
  std::string expected("NUMEMP\0\0\0\0\0\xC3\0\0\0\0\x03\0", 18);
  expected += std::string(14, '\0') + std::string("12\0\x1A", 4);
  EXPECT_EQ(read_file(dir.file("C.OVL")), expected);
}

TEST(ControlCommand, RawAndLongNamesStoreWhatIsGiven) {
  TempDir dir;
  const std::string long_name = "UM_NOME_BEM_MAIS_LONGO_QUE_DEZ";
  ASSERT_EQ(run_tool({"write", "L.MEM", "--long-names", "--raw", "NO_HD:N=7", long_name + "=x"},
                     dir.path()).exit_code, 0);
  EXPECT_EQ(read_file(dir.file("L.MEM")).size(), 85u + 8 + 85 + 2 + 1);
  ToolRun listed = run_tool({"list", "--long-names", "L.MEM"}, dir.path());
  ASSERT_EQ(listed.exit_code, 0) << listed.err;
  EXPECT_NE(listed.out.find("NO_HD                           N      1    0  7\n"), std::string::npos)
      << listed.out;
  EXPECT_NE(listed.out.find(long_name + "  C      1    0  \"x\"\n"), std::string::npos) << listed.out;
}

TEST(ControlCommand, NeverReplacesAFileOfTheSameNameInAnyCaseWithoutForce) {
  TempDir dir;
  write_file(dir.file("CONTROLE.OVL"), "old");
  write_file(dir.file("FIRMAS.DAT"), "old");
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {"write", "CONTROLE.OVL", "A=1"},
           {"write", "controle.ovl", "A=1"},
           {"companies", "firmas.dat", "X"}}) {
    ToolRun run = run_tool(args, dir.path());
    EXPECT_EQ(run.exit_code, tools::kFailed) << args[1];
    EXPECT_NE(run.err.find("exists"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("--force"), std::string::npos) << run.err;
  }
  EXPECT_EQ(read_file(dir.file("CONTROLE.OVL")), "old");
  EXPECT_EQ(read_file(dir.file("FIRMAS.DAT")), "old");
  EXPECT_FALSE(std::filesystem::exists(dir.file("controle.ovl")));
  EXPECT_FALSE(std::filesystem::exists(dir.file("firmas.dat")));

  // With --force the file that exists is the one replaced.
  ASSERT_EQ(run_tool({"write", "controle.ovl", "--force", "A=1"}, dir.path()).exit_code, 0);
  ASSERT_EQ(run_tool({"companies", "--force", "firmas.dat", "X"}, dir.path()).exit_code, 0);
  EXPECT_EQ(read_file(dir.file("CONTROLE.OVL")).size(), 32u + 2 + 1);
  EXPECT_EQ(read_file(dir.file("FIRMAS.DAT")).size(), 129u + 68 + 1);
  EXPECT_FALSE(std::filesystem::exists(dir.file("controle.ovl")));
}

TEST(ControlCommand, RefusesBadArgumentsWithTheirOwnLineAndAPointerToHelpAndWritesNothing) {
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  const std::string f = "OUT.OVL";
  const std::vector<Case> cases = {
      {{}, "no command"},
      {{"frob", f}, "unknown command"},
      {{"--bogus"}, "unknown option --bogus"},
      {{"--bogus", "write", f, "A=1"}, "unknown option --bogus"},
      {{"help", "frob"}, "unknown command \"frob\""},
      {{"help", "write", "list"}, "help takes one COMMAND"},
      {{"write"}, "needs a FILE"},
      {{"write", f, "NOVALUE"}, "NAME[:KIND]=VALUE"},
      {{"write", f, "1A=x"}, "begins with a letter"},
      {{"write", f, "A-B=x"}, "letters, digits"},
      {{"write", f, "ABCDEFGHIJK=x"}, "at most 10 characters"},
      {{"write", f, "=x"}, "needs a name"},
      {{"write", f, "A:N=1.2.3"}, "a number is written"},
      {{"write", f, "A:N=.5"}, "a number is written"},
      {{"write", f, "A:N="}, "a number is written"},
      {{"write", f, "A:N=1234567890123456"}, "at most 15 digits"},
      {{"write", f, "A:D=2001-02-29"}, "a date is written"},
      {{"write", f, "A:D=14/12/2000"}, "a date is written"},
      {{"write", f, "A:T=2001-02-03 24:00"}, "a timestamp is written"},
      {{"write", f, "A:L=maybe"}, "a logical is"},
      {{"write", f, "A:X=1"}, "the kind is one of"},
      {{"write", f, "A=1", "a=2"}, "given twice"},
      {{"write", f}, "at least one NAME[:KIND]=VALUE"},
      {{"write", f, "--raw"}, "at least one NAME[:KIND]=VALUE"},
      {{"write", f, "--bogus"}, "unknown option --bogus"},
      {{"list"}, "needs a FILE"},
      {{"list", f, "X.OVL"}, "one FILE"},
      {{"companies", f, "--count", "2", "A", "B", "C"}, "less than the 3"},
      {{"companies", f, "--count", "10000000"}, "at most 9999999"},
      {{"companies", f, "--count", "x"}, "not a record number"},
      {{"companies", f, "--count"}, "needs a value"},
      {{"companies", f, "--deleted", "3", "A"}, "records 1 to 1"},
      {{"companies", f, "--deleted=0", "A"}, "records 1 to 1"},
      {{"companies", f, "--deleted", "1,,2", "A", "B"}, "not a record number"},
      {{"companies", f, std::string(41, 'N')}, "at most 40 bytes"},
      {{"companies", f, "N|" + std::string(21, 'C')}, "at most 20 bytes"},
      {{"companies", f, "A|B|C"}, "NAME or NAME|CITY, with one \"|\" at most"},
      {{"companies", f, "A||"}, "with one \"|\" at most"},
      {{"inventory", "--exclude", "old", "."}, "go with --recursive"},
      {{"inventory", "-x"}, "go with --recursive"},
      {{"inventory", "-r", "--max-depth", "-1"}, "--max-depth: a whole number from 0"},
      {{"inventory", "-rz", "."}, "inventory: unknown option -z"},
      {{"inventory", "-rj"}, "inventory: -j needs a value"},
      {{"inventory", "--csv", "."}, "unknown option --csv"},
      {{"inventory", "--jobs", "0", "."}, "--jobs: a whole number from 1 to 64"},
      {{"inventory", "--jobs=65", "."}, "--jobs: a whole number from 1 to 64"},
      {{"inventory", "--jobs", "-2", "."}, "--jobs: a whole number from 1 to 64"},
      {{"inventory", "--jobs", "2x", "."}, "--jobs: a whole number from 1 to 64"},
      {{"inventory", "-y", "srv"}, "inventory: unknown option -y"},
      {{"inventory", "--format", "xml", "."}, "--format: no form \"xml\" (table, tsv, csv or json)"},
      {{"inventory", "--json", "--format=csv", "."}, "--json is --format json"},
      {{"inventory", "--format", "json", "--bytes", "."}, "--bytes cannot go with JSON"},
      {{"-x"}, "unknown option -x"},
      {{"list", "-", "--bytes=1"}, "list: --bytes takes no value"},
  };
  TempDir dir;
  for (const Case& c : cases) {
    ToolRun run = run_tool(c.args, dir.path());
    std::string shown = c.args.empty() ? "(none)" : c.args.back();
    EXPECT_EQ(run.exit_code, tools::kBadArguments) << shown;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << shown << ": " << run.err;
    std::vector<std::string> lines = lines_of(run.err);
    ASSERT_EQ(lines.size(), 2u) << shown << ": " << run.err;
    EXPECT_EQ(lines[0].rfind("quillmark-control: ", 0), 0u) << shown;
    // The hint points to the help of the command given, when there is one.
    const std::string command =
        !c.args.empty() && std::set<std::string>{"write", "list", "companies", "inventory"}.count(
                               c.args[0]) != 0
            ? c.args[0] + " "
            : "";
    EXPECT_EQ(lines[1], "Try 'quillmark-control " + command + "--help' for more information.")
        << shown;
    EXPECT_EQ(run.out, "") << shown;
  }
  EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

TEST(ControlCommand, ReportsFilesItCannotReadOrWriteWithTheReason) {
  TempDir dir;
  ToolRun no_directory = run_tool({"write", "nowhere/C.OVL", "A=1"}, dir.path());
  EXPECT_EQ(no_directory.exit_code, tools::kFailed);
  EXPECT_EQ(no_directory.err, "quillmark-control: nowhere/C.OVL: cannot create: path not found\n");

  // The runtime takes a backslash for a directory separator.
  ToolRun renamed = run_tool({"write", "x\\y.ovl", "A=1"}, dir.path());
  EXPECT_EQ(renamed.exit_code, tools::kFailed);
  EXPECT_NE(renamed.err.find("would write this file as \"x/y.ovl\""), std::string::npos) << renamed.err;
  EXPECT_TRUE(std::filesystem::is_empty(dir.path()));

  ToolRun missing = run_tool({"list", "NONE.OVL"}, dir.path());
  EXPECT_EQ(missing.exit_code, tools::kFailed);
  EXPECT_EQ(missing.err, "quillmark-control: NONE.OVL: cannot open: file not found\n");
}

// A name or text from outside reaches the error stream escaped as the
// output shows it, whatever command and whatever way it fails.
TEST(ControlCommand, NamesAndTextsOnTheErrorStreamNeverDriveTheTerminal) {
  struct Case {
    std::vector<std::string> args;
    std::string message;  // the first line, or a part of it
  };
  const std::string title = "esc\x1B]0;owned\x07";
  const std::string clear = "csi\x1B[2J";
  const std::vector<Case> cases = {
      {{"list", clear}, "quillmark-control: csi\\x1B[2J: cannot open: file not found"},
      {{"list", "back\\slash"}, "quillmark-control: back\\\\slash: cannot open"},
      {{"inventory", "--recursive", title},
       "quillmark-control: esc\\x1B]0;owned\\x07: no installation found"},
      {{"write", clear + "/C.OVL", "A=1"}, "csi\\x1B[2J/C.OVL: cannot create: path not found"},
      {{"companies", clear + "/F.DAT", "A"}, "csi\\x1B[2J/F.DAT: cannot create: path not found"},
      {{"write", "C.OVL", clear + "=1"}, "csi\\x1B[2J"},
      {{"companies", "F.DAT", title + "|B|C"}, "esc\\x1B]0;owned\\x07|B|C"},
      {{clear}, "unknown command \"csi\\x1B[2J\""},
      {{"inventory", "--format", clear, "."}, "no form \"csi\\x1B[2J\""},
  };
  TempDir dir;
  std::filesystem::create_directory(dir.file(title));
  for (const Case& c : cases) {
    ToolRun run = run_tool(c.args, dir.path());
    SCOPED_TRACE(c.message);
    EXPECT_NE(run.exit_code, 0);
    // Shown raw, a failure's message would itself drive the terminal.
    const std::string shown = ::testing::PrintToString(run.err);
    ASSERT_FALSE(run.err.empty());
    EXPECT_NE(lines_of(run.err)[0].find(c.message), std::string::npos) << shown;
    for (const char byte : run.err) {
      EXPECT_TRUE(byte == '\n' || (byte >= 0x20 && byte < 0x7F)) << shown;
    }
  }
}

// `list` shows the records it could read whole, then says what is wrong
// with the file.
TEST(ControlCommand, ListShowsWhatItCouldReadAndSaysWhatIsWrongWithTheFile) {
  TempDir dir;
  ASSERT_EQ(run_tool({"write", "C.OVL", "A=1", "B=22", "NO_HD=7", "X=1", "Y=2"}, dir.path())
                .exit_code,
            0);
  ASSERT_EQ(run_tool({"write", "AB.OVL", "A=1", "B=22"}, dir.path()).exit_code, 0);
  const std::string bytes = read_file(dir.file("C.OVL"));
  const std::size_t third = read_file(dir.file("AB.OVL")).size() - 1;  // without the end byte
  write_file(dir.file("VALUE.OVL"), bytes.substr(0, 32 + 2 + 32 + 1));  // B's text cut short
  write_file(dir.file("HEADER.OVL"), bytes.substr(0, third + 20));
  write_file(dir.file("NOEND.OVL"), bytes.substr(0, third));
  write_file(dir.file("EMPTY.OVL"), "");
  write_file(dir.file("TEXT.OVL"), "hello\n");
  std::filesystem::create_directory(dir.file("client-020"));
  struct Case {
    std::string file;
    std::size_t lines_out;  // the heading and the records read
    std::string err;
  };
  const Case cases[] = {
      {"VALUE.OVL", 2, "cut inside the record of B"},
      {"HEADER.OVL", 3, "cut inside the record of NO_HD"},
      {"NOEND.OVL", 3, "cut after the record of B: the end byte is missing"},
      {"EMPTY.OVL", 0, "empty"},
      {"TEXT.OVL", 0, "not a control file"},
      {"client-020", 0, "is a directory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    ToolRun listed = run_tool({"list", c.file}, dir.path());
    EXPECT_EQ(listed.exit_code, tools::kFailed);
    EXPECT_EQ(lines_of(listed.out).size(), c.lines_out) << listed.out;
    EXPECT_EQ(listed.err, "quillmark-control: " + c.file + ": " + c.err + "\n");
  }
  ToolRun whole = run_tool({"list", "C.OVL"}, dir.path());
  EXPECT_EQ(whole.exit_code, 0) << whole.err;
  EXPECT_EQ(lines_of(whole.out).size(), 6u) << whole.out;
  EXPECT_NE(whole.out.find("A      C      1    0  \"1\""), std::string::npos) << whole.out;
  EXPECT_FALSE(std::filesystem::exists(dir.file("error.log")));
}

// Header, descriptors, records and end byte of a small companies table.
TEST(ControlCommand, WritesTheCompaniesTableByteForByte) {
  TempDir dir;
  ToolRun run = run_tool({"companies", "FIRMAS.DAT", "--deleted", "2", "Padaria P\xC6o Ltda|Campinas",
                          "Ferragens Sul"},
                         dir.path(), {"SOURCE_DATE_EPOCH=976752000"});  // 2000-12-14 UTC
  ASSERT_EQ(run.exit_code, 0) << run.err;

  std::string expected("\x03\x64\x0C\x0E\x02\0\0\0\x81\0\x44\0", 12);
  expected += std::string(20, '\0');
  auto descriptor = [](std::string name, char type, char length) {
    name.resize(11, '\0');
    return name + type + std::string(4, '\0') + length + std::string(15, '\0');
  };
  expected += descriptor("CODIGO", 'N', 7) + descriptor("NOME", 'C', 40) + descriptor("CIDADE", 'C', 20);
  expected += '\x0D';
  auto padded = [](std::string text, std::size_t length) {
    text.resize(length, ' ');
    return text;
  };
  expected += " " + std::string(6, ' ') + "1" + padded("Padaria P\xC6o Ltda", 40) + padded("Campinas", 20);
  expected += "*" + std::string(6, ' ') + "2" + padded("Ferragens Sul", 40) + padded("", 20);
  expected += '\x1A';
  EXPECT_EQ(read_file(dir.file("FIRMAS.DAT")), expected);
}

TEST(ControlCommand, GeneratesRecordsAfterTheNamesGiven) {
  TempDir dir;
  ASSERT_EQ(run_tool({"companies", "T.DAT", "--count=3", "Primeira"}, dir.path()).exit_code, 0);
  ASSERT_EQ(run_tool({"companies", "E.DAT"}, dir.path()).exit_code, 0);
  std::string table = read_file(dir.file("T.DAT"));
  ASSERT_EQ(table.size(), 129u + 3 * 68 + 1);
  EXPECT_EQ(table[4], '\x03');
  EXPECT_EQ(table.substr(129 + 68 + 1, 7 + 40), "      2" + std::string("EMPRESA 2") + std::string(31, ' '));
  EXPECT_EQ(read_file(dir.file("E.DAT")).size(), 129u + 1);
}

// Each command has a help of its own, the same through "help COMMAND" and
// "COMMAND --help"; the general help names every command. No line is wider
// than 80 columns.
TEST(ControlCommand, HelpIsEachCommandsOwnAndFitsEightyColumns) {
  TempDir dir;
  struct Case {
    std::string command;
    std::vector<std::string> pieces;
  };
  const std::vector<Case> cases = {
      {"", {"usage:", "write", "list", "companies", "inventory", "help COMMAND", "--version"}},
      {"write", {"write FILE", "NAME[:KIND]=VALUE", "YYYY-MM-DD", "--force", "--raw", "--bytes"}},
      {"list", {"list FILE", "--long-names", "\\xNN"}},
      {"companies", {"companies FILE", "NAME[|CITY]", "--count", "--deleted", "--force"}},
      {"inventory",
       {"inventory [-f FORM]", "--json", "-r, --recursive", "tsv", "csv", "--bytes", "-j, --jobs N",
        "-x, --one-file-system", "--exclude GLOB", "--max-depth N", "[DIR ...]"}},
  };
  std::set<std::string> texts;
  for (const Case& c : cases) {
    std::vector<std::vector<std::string>> asks = {{"--help"}, {"-h"}, {"help"}};
    if (!c.command.empty()) {
      asks = {{c.command, "--help"}, {c.command, "X.OVL", "-h"}, {"help", c.command}};
    }
    std::string first;
    for (const std::vector<std::string>& ask : asks) {
      ToolRun help = run_tool(ask, dir.path());
      EXPECT_EQ(help.exit_code, 0) << c.command;
      EXPECT_EQ(help.err, "") << c.command;
      if (first.empty()) first = help.out;
      EXPECT_EQ(help.out, first) << c.command << ": " << ask.back();
    }
    for (const std::string& piece : c.pieces) {
      EXPECT_NE(first.find(piece), std::string::npos) << c.command << ": " << piece;
    }
    EXPECT_EQ(first.rfind("usage: quillmark-control " + c.command, 0), 0u) << first;
    for (const std::string& line : lines_of(first)) {
      EXPECT_LE(line.size(), 80u) << c.command << ": " << line;
    }
    texts.insert(first);
  }
  EXPECT_EQ(texts.size(), cases.size());
  // Only the general help lists the other commands; a command's own stays
  // with its command.
  EXPECT_EQ(run_tool({"write", "--help"}, dir.path()).out.find("--recursive"), std::string::npos);
  EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

// In a UTF-8 locale the command takes and shows UTF-8 and the files hold
// code page 850; in the C locale, and with --bytes, bytes pass as they are.
TEST(ControlCommand, TextsFollowTheLocaleFromWriteThroughTheReportToList) {
  const std::vector<std::string> utf8 = {"LC_ALL=C.UTF-8"};
  TempDir dir;
  ToolRun written = run_tool({"write", "CONTROLE.OVL", "NUMEMP=2", "NOMEMP1001=Padaria S\u00E3o Jos\u00E9",
                              "NVERSAO1=A\u00E7a\u00ED-1", "NO_HD=1", "NO_US1=3"},
                             dir.path(), utf8);
  ASSERT_EQ(written.exit_code, 0) << written.err;
  ToolRun companies = run_tool({"companies", "FIRMAS.DAT", "Caf\u00E9|S\u00E3o Paulo", "Z"},
                               dir.path(), utf8);
  ASSERT_EQ(companies.exit_code, 0) << companies.err;
  EXPECT_NE(read_file(dir.file("FIRMAS.DAT")).find("Caf\x82"), std::string::npos);
  EXPECT_NE(read_file(dir.file("FIRMAS.DAT")).find("S\xC6o Paulo"), std::string::npos);

  const std::string report_in_cp850 =
      "\nNumero de Empresas:2\n \nNumero de Empresas cadastradas:    2\n \n"
      "Empresa:Padaria S\xC6o Jos\x82\nCopia: A\x87" "a\xA1-1\n \nNumero do HD:1\n \n"
      "Numero de Uus\xA0rio:3\n \n \n \n ";
  const std::string report_in_utf8 =
      "\nNumero de Empresas:2\n \nNumero de Empresas cadastradas:    2\n \n"
      "Empresa:Padaria S\u00E3o Jos\u00E9\nCopia: A\u00E7a\u00ED-1\n \nNumero do HD:1\n \n"
      "Numero de Uus\u00E1rio:3\n \n \n \n ";
  const std::string report = QM_BINARY_DIR "/quillmark";
  EXPECT_EQ(testing_support::run_program(report, {"//GT:std"}, dir.path(), utf8).out, report_in_utf8);
  EXPECT_EQ(testing_support::run_program(report, {"//GT:std"}, dir.path()).out, report_in_cp850);

  struct Listing {
    std::vector<std::string> environment;
    std::vector<std::string> options;
    std::string copy_line;
  };
  const Listing listings[] = {
      {utf8, {}, "NVERSAO1    C      6    0  \"A\u00E7a\u00ED-1\""},
      {{}, {}, "NVERSAO1    C      6    0  \"A\\x87a\xA1-1\""},
      {utf8, {"--bytes"}, "NVERSAO1    C      6    0  \"A\\x87a\\xA1-1\""},
  };
  for (const Listing& l : listings) {
    std::vector<std::string> arguments{"list", "CONTROLE.OVL"};
    arguments.insert(arguments.end(), l.options.begin(), l.options.end());
    ToolRun listed = run_tool(arguments, dir.path(), l.environment);
    ASSERT_EQ(listed.exit_code, 0) << listed.err;
    EXPECT_NE(listed.out.find(l.copy_line + "\n"), std::string::npos) << listed.out;
  }
  ToolRun listed = run_tool({"list", "CONTROLE.OVL"}, dir.path(), utf8);
  EXPECT_NE(listed.out.find("unscrambled: \"Padaria S\u00E3o Jos\u00E9\"\n"), std::string::npos)
      << listed.out;

  // --bytes stores what it is given, whatever the locale.
  ASSERT_EQ(run_tool({"write", "B.OVL", "--bytes", "A=S\xC6o"}, dir.path(), utf8).exit_code, 0);
  EXPECT_EQ(read_file(dir.file("B.OVL")).substr(32, 4), std::string("S\xC6o\0", 4));
}

TEST(ControlCommand, RefusesInAUtf8LocaleWhatCodePage850CannotHold) {
  const std::vector<std::string> utf8 = {"LC_ALL=C.UTF-8"};
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  const Case cases[] = {
      {{"write", "C.OVL", "NUMEMP=1", "NOMEMP1001=Caf\u00E9 \u20AC"},
       "quillmark-control: NOMEMP1001: code page 850 has no \"\u20AC\" (U+20AC); --bytes stores "
       "the bytes as given"},
      {{"write", "C.OVL", "NVERSAO1=S\xC6o"},
       "quillmark-control: NVERSAO1: the text is not UTF-8, as the locale says it is; --bytes "
       "stores the bytes as given"},
      {{"companies", "F.DAT", "Loja \u2603"},
       "quillmark-control: \"Loja \u2603\": code page 850 has no \"\u2603\" (U+2603); --bytes "
       "stores the bytes as given"},
  };
  TempDir dir;
  for (const Case& c : cases) {
    ToolRun run = run_tool(c.args, dir.path(), utf8);
    EXPECT_EQ(run.exit_code, tools::kBadArguments);
    EXPECT_EQ(lines_of(run.err).front(), c.message);
  }
  EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

TEST(ControlCommand, WarnsOfKindsTheReportCannotUseAndWritesAllTheSame) {
  struct Case {
    std::string argument;
    std::string warning;  // empty: none
  };
  const Case cases[] = {
      {"NUMEMP:N=12", "NUMEMP is a number (N); the report reads it as a text (C) and stops with an error"},
      {"NVERSAO1:D=2000-01-02", "NVERSAO1 is a date (D); the report reads it as a text (C) and stops "
                                "with an error"},
      {"NO_US1:L=T", "NO_US1 is a logical (L); the report reads it as a text (C) and stops with an "
                     "error; stored as given, not scrambled"},
      {"NOMEMP1001:T=2000-01-02 10:00", "NOMEMP1001 is a timestamp (T); the report reads it as a text "
                                        "(C) and stops with an error; stored as given, not scrambled"},
      {"NUMEMP=12", ""},
      {"VALOR:N=12", ""},
  };
  for (const Case& c : cases) {
    TempDir dir;
    ToolRun run = run_tool({"write", "CONTROLE.OVL", c.argument}, dir.path());
    EXPECT_EQ(run.exit_code, 0) << c.argument;
    EXPECT_EQ(run.err, c.warning.empty() ? "" : "quillmark-control: warning: " + c.warning + "\n");
    EXPECT_TRUE(std::filesystem::exists(dir.file("CONTROLE.OVL"))) << c.argument;
  }
  // A number stays unscrambled, as it was given.
  TempDir dir;
  ASSERT_EQ(run_tool({"write", "C.OVL", "NO_HD:N=7"}, dir.path()).exit_code, 0);
  EXPECT_NE(run_tool({"list", "C.OVL"}, dir.path()).out.find("NO_HD  N      1    0  7\n"),
            std::string::npos);
}

TEST(ControlCommand, ListSaysWhatAFileOfAnotherKindSeemsToBeAndWhatReadsIt) {
  TempDir dir;
  ASSERT_EQ(run_tool({"companies", "FIRMAS.DAT", "A", "B", "C"}, dir.path()).exit_code, 0);
  ASSERT_EQ(run_tool({"write", "LONG.MEM", "--long-names", "NUMEMP=1"}, dir.path()).exit_code, 0);
  ASSERT_EQ(run_tool({"write", "SHORT.MEM", "NUMEMP=1"}, dir.path()).exit_code, 0);
  write_file(dir.file("NOISE.BIN"), std::string(40, '\x01'));
  struct Case {
    std::vector<std::string> args;
    std::string err;
  };
  const Case cases[] = {
      {{"list", "FIRMAS.DAT"},
       "quillmark-control: FIRMAS.DAT: it seems to be a table in the dBASE layout (3 records), not a "
       "memory-variable file; \"quillmark-control inventory DIR\" reads an installation's companies "
       "table as the report does\n"},
      {{"list", "LONG.MEM"},
       "quillmark-control: LONG.MEM: it reads as a memory-variable file of the long-name layout; "
       "list it with --long-names\n"},
      {{"list", "--long-names", "SHORT.MEM"},
       "quillmark-control: SHORT.MEM: it reads as a memory-variable file of the short-name layout; "
       "list it without --long-names\n"},
      {{"list", "NOISE.BIN"}, "quillmark-control: NOISE.BIN: not a control file\n"},
  };
  for (const Case& c : cases) {
    ToolRun run = run_tool(c.args, dir.path());
    EXPECT_EQ(run.exit_code, tools::kFailed) << c.args.back();
    EXPECT_EQ(run.err, c.err);
    EXPECT_EQ(run.out, "") << c.args.back();
  }
}

// --version and -V, as the report takes them; after "--" they are operands,
// as is every argument that begins with "-".
TEST(ControlCommand, VersionIsTheProgramsOwn) {
  TempDir dir;
  for (const char* option : {"--version", "-V"}) {
    ToolRun version = run_tool({option}, dir.path());
    EXPECT_EQ(version.exit_code, 0) << option;
    EXPECT_EQ(version.out, "quillmark-control " + std::string(core::kVersionText) + "\n");
    EXPECT_EQ(run_tool({"list", "--", option}, dir.path()).exit_code, tools::kFailed) << option;
  }
  ToolRun operand = run_tool({"inventory", "--", "-x"}, dir.path());
  EXPECT_EQ(operand.exit_code, tools::kFailed);
  EXPECT_EQ(operand.out,
            "DIRECTORY  CONTROL FILE  NUMEMP  COMPANIES  COMPANY NAME  COPY ID  DISK NUMBER  USERS  "
            "OUTCOME  CAUSE\n-x         -                                                           "
            "                unknown  no such directory\n");
}

}  // namespace
}  // namespace tools_test
