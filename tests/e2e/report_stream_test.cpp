// The report run as built, with the stream driver: standard output a pipe,
// no keyboard. Every case checks the exact bytes written, the exit code,
// and that the installation's files are as they were (bytes and
// modification time); only an error adds error.log.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "e2e/installation.h"
#include "steps/descramble.h"
#include "support/process_runner.h"
#include "support/test_support.h"

namespace e2e {
namespace {

using core::Value;
using testing_support::TempDir;

const std::string kProgram = QM_BINARY_DIR "/quillmark";

testing_support::ProcessRun run_report(const std::string& directory) {
  return testing_support::run_program(kProgram, {"//GT:std"}, directory);
}

// What the stream holds for a report that runs to its end: every printed
// line begins with its new line, so the stream starts with one and ends
// with the last blank.
struct Report {
  std::string numemp = "12";
  std::string table = counted("    3");
  std::string name = "Padaria S\xC6o Jos\x82 Ltda";
  std::string copy = "3.05-A";
  std::string disk = "4711-0815";
  std::optional<std::string> users = "5";

  static std::string counted(const std::string& five) {
    return "\nNumero de Empresas cadastradas:" + five + "\n ";
  }
};

const std::string kNoTable = "\nFirmas.dat n\xC6o encontrado";

// The report up to the blank line after the disk number.
std::string stream_to_disk(const Report& r) {
  return "\nNumero de Empresas:" + r.numemp + "\n " + r.table + "\nEmpresa:" + r.name +
         "\nCopia: " + r.copy + "\n \nNumero do HD:" + r.disk + "\n ";
}

std::string stream_of(const Report& r) {
  std::string users = r.users ? "\nNumero de Uus\xA0rio:" + *r.users : "";
  return stream_to_disk(r) + users + "\n \n \n \n ";
}

Report with_table(const std::string& table) {
  Report r;
  r.table = table;
  return r;
}

Report without_users(std::optional<std::string> users) {
  Report r;
  r.users = std::move(users);
  return r;
}

// An installation in `directory`: the control file CONTROLE.OVL with the
// typical values and a companies table of three companies.
void typical_installation(const std::string& directory) {
  write_control(directory + "/CONTROLE.OVL", typical_control_values());
  write_companies(directory + "/FIRMAS.DAT", 3);
}

struct StreamCase {
  const char* what;
  std::function<void(const std::string& directory)> make;
  std::string expected;
};

// Runs the case in a directory of its own; the run must leave every file
// as it was and make none.
void expect_run(const StreamCase& c) {
  SCOPED_TRACE(c.what);
  TempDir dir;
  c.make(dir.path().string());
  auto before = directory_state(dir.path().string());
  testing_support::ProcessRun run = run_report(dir.path().string());
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(run.out, c.expected);
  EXPECT_EQ(run.err, "");
  EXPECT_TRUE(directory_state(dir.path().string()) == before) << "the installation changed";
}

TEST(ReportStream, PrintsTheControlInformationOfEveryShapeOfInstallation) {
  const std::vector<StreamCase> cases = {
      {"the full report", typical_installation, stream_of(Report{})},
      {"no number of users",
       [](const std::string& d) {
         write_control(d + "/CONTROLE.OVL", without(typical_control_values(), "NO_US1"));
         write_companies(d + "/FIRMAS.DAT", 3);
       },
       stream_of(without_users(std::nullopt))},
      {"an empty number of users",
       [](const std::string& d) {
         write_control(d + "/CONTROLE.OVL",
                       with(typical_control_values(), "NO_US1", Value::text("")));
         write_companies(d + "/FIRMAS.DAT", 3);
       },
       stream_of(without_users(""))},
      {"only CONTROLE.IC",
       [](const std::string& d) {
         write_control(d + "/CONTROLE.IC",
                       with(typical_control_values(), "NUMEMP", Value::text("from IC")));
         write_companies(d + "/FIRMAS.DAT", 3);
       },
       [] {
         Report r;
         r.numemp = "from IC";
         return stream_of(r);
       }()},
      {"both control files: only CONTROLE.OVL is loaded",
       [](const std::string& d) {
         // A variable only CONTROLE.IC holds would show as the users line.
         write_control(d + "/CONTROLE.OVL", without(typical_control_values(), "NO_US1"));
         write_control(d + "/CONTROLE.IC",
                       with(typical_control_values(), "NUMEMP", Value::text("from IC")));
         write_companies(d + "/FIRMAS.DAT", 3);
       },
       stream_of(without_users(std::nullopt))},
      {"two tables whose names differ only in case: the first in byte order counts",
       [](const std::string& d) {
         typical_installation(d);
         // The writer refuses a second spelling of a name: made under
         // another one first.
         write_companies(d + "/OTHER.DAT", 5);
         std::filesystem::rename(d + "/OTHER.DAT", d + "/firmas.dat");
       },
       stream_of(Report{})},
      {"no control file", [](const std::string& d) { write_companies(d + "/FIRMAS.DAT", 3); },
       "\n CONTROLE nao encontrado\n"},
      {"no companies table",
       [](const std::string& d) { write_control(d + "/CONTROLE.OVL", typical_control_values()); },
       stream_of(with_table(kNoTable))},
      {"an empty companies table",
       [](const std::string& d) {
         write_control(d + "/CONTROLE.OVL", typical_control_values());
         write_companies(d + "/FIRMAS.DAT", 0);
       },
       stream_of(with_table(Report::counted("    0")))},
      {"deleted records are counted",
       [](const std::string& d) {
         write_control(d + "/CONTROLE.OVL", typical_control_values());
         write_companies(d + "/FIRMAS.DAT", 7, {1, 4, 7});
       },
       stream_of(with_table(Report::counted("    7")))},
      {"lower-case names on disk",
       [](const std::string& d) {
         write_control(d + "/controle.ovl", typical_control_values());
         write_companies(d + "/firmas.dat", 4);
       },
       stream_of(with_table(Report::counted("    4")))},
      {"a table field shadows the control variable and the counter",
       [](const std::string& d) {
         write_control(d + "/CONTROLE.OVL", typical_control_values());
         // After the count the current record is the blank one past the
         // last: NO_HD reads as blanks and XCOD as a blank number.
         write_table(d + "/FIRMAS.DAT", {{"NO_HD", 'C', 8}, {"XCOD", 'N', 5}}, 3,
                     {"ABCDEFGH", "7"});
       },
       [] {
         Report r;
         r.table = Report::counted("    0");
         r.disk = steps::unscramble("        ", steps::kNumberOffsets);
         return stream_of(r);
       }()},
  };
  for (const StreamCase& c : cases) expect_run(c);
}

// What a person reads follows the locale: the bytes as they are in the C
// locale (or any that is not UTF-8), UTF-8 in a UTF-8 one, the first of
// LC_ALL, LC_CTYPE and LANG deciding. The files keep their bytes.
TEST(ReportStream, SpeaksTheLocalesCharset) {
  const std::string in_utf8 =
      "\nNumero de Empresas:12\n \nNumero de Empresas cadastradas:    3\n \n"
      "Empresa:Padaria S\u00E3o Jos\u00E9 Ltda\nCopia: 3.05-A\n \nNumero do HD:4711-0815\n \n"
      "Numero de Uus\u00E1rio:5\n \n \n \n ";
  struct Case {
    std::vector<std::string> environment;
    std::string expected;
  };
  const Case cases[] = {
      {{}, stream_of(Report{})},
      {{"LANG=C.UTF-8"}, in_utf8},
      {{"LC_CTYPE=C.UTF-8", "LANG=C"}, in_utf8},
      {{"LC_ALL=C.UTF-8", "LC_CTYPE=C"}, in_utf8},
      {{"LC_ALL=C", "LANG=C.UTF-8"}, stream_of(Report{})},
      {{"LANG=en_US.ISO-8859-1"}, stream_of(Report{})},
  };
  TempDir dir;
  typical_installation(dir.path().string());
  auto before = directory_state(dir.path().string());
  for (const Case& c : cases) {
    std::string environment;
    for (const std::string& setting : c.environment) environment += setting + " ";
    SCOPED_TRACE("environment: " + environment);
    testing_support::ProcessRun run =
        testing_support::run_program(kProgram, {"//GT:std"}, dir.path().string(), c.environment);
    EXPECT_EQ(run.exit_code, 0);
    EXPECT_EQ(run.out, c.expected);
  }
  EXPECT_TRUE(directory_state(dir.path().string()) == before);
}

// Tables at the edge of the count's five characters, written once.
class LargeTables : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = std::make_unique<TempDir>();
    for (std::uint32_t n : {99'999u, 100'000u}) {
      std::string d = directory(n);
      std::filesystem::create_directory(d);
      write_control(d + "/CONTROLE.OVL", typical_control_values());
      write_companies(d + "/FIRMAS.DAT", n);
    }
  }
  static void TearDownTestSuite() { dir_.reset(); }
  static std::string directory(std::uint32_t n) { return dir_->file(std::to_string(n)); }

  static std::unique_ptr<TempDir> dir_;
};

std::unique_ptr<TempDir> LargeTables::dir_;

TEST_F(LargeTables, TheCountFillsFiveCharactersThenTurnsToAsterisks) {
  for (auto [n, five] : {std::pair{99'999u, "99999"}, std::pair{100'000u, "*****"}}) {
    SCOPED_TRACE(n);
    auto before = directory_state(directory(n));
    testing_support::ProcessRun run = run_report(directory(n));
    EXPECT_EQ(run.exit_code, 0);
    EXPECT_EQ(run.out, stream_of(with_table(Report::counted(five))));
    EXPECT_TRUE(directory_state(directory(n)) == before);
  }
}

}  // namespace
}  // namespace e2e
