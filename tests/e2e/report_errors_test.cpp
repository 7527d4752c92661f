// The errors the report's own data can cause, run as built with the stream
// driver: without a keyboard the alert, asked on a line, takes its first
// choice ("Quit") at once; the handler then prints the message and the
// routines, writes error.log and the process ends with exit code 1.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "e2e/installation.h"
#include "support/process_runner.h"
#include "support/test_support.h"

namespace e2e {
namespace {

using core::Value;
using testing_support::TempDir;

const std::string kProgram = QM_BINARY_DIR "/quillmark";

// The report's lines before the disk number, for the typical values and a
// table of three companies.
const std::string kLinesBeforeDisk =
    "\nNumero de Empresas:12\n \nNumero de Empresas cadastradas:    3\n \n"
    "Empresa:Padaria S\xC6o Jos\x82 Ltda\nCopia: 3.05-A\n ";

// The line-mode question, then what the handler prints after "Quit".
std::string handled(const std::string& message, const std::string& choices,
                    const std::vector<std::string>& routines) {
  std::string out = message + " (" + choices + ") \n" + message + "\n";
  for (const std::string& routine : routines) out += "\n" + routine;
  return out + "\n";
}

struct ErrorCase {
  const char* what;
  const char* code;  // subsystem and code, as the log names the error
  std::function<void(const std::string& directory)> make;
  std::string expected;
};

TEST(ReportErrors, EndWithTheHandlersLinesTheErrorLogAndExitCodeOne) {
  const std::vector<ErrorCase> cases = {
      {"the number of companies is missing", "BASE/1003",
       [](const std::string& d) {
         write_control(d + "/CONTROLE.OVL", without(typical_control_values(), "NUMEMP"));
         write_companies(d + "/FIRMAS.DAT", 3);
       },
       handled("Error BASE/1003  Variable does not exist: NUMEMP Arguments: ()", "Quit, Retry",
               {"Error at ...: MAIN(16) in Module: quillmark"})},
      {"the number of companies is a number", "BASE/1081",
       [](const std::string& d) {
         write_control(d + "/CONTROLE.OVL",
                       with(typical_control_values(), "NUMEMP", Value::integer(12, 2)));
         write_companies(d + "/FIRMAS.DAT", 3);
       },
       handled("Error BASE/1081  Argument error: + Arguments: ( [ 1] = Type: C Val: Numero de "
               "Empresas: [ 2] = Type: N Val: 12)",
               "Quit", {"Error at ...: MAIN(16) in Module: quillmark"})},
      {"the disk number is a number", "BASE/1111",
       [](const std::string& d) {
         write_control(d + "/CONTROLE.OVL",
                       with(typical_control_values(), "NO_HD", Value::integer(4711, 4)));
         write_companies(d + "/FIRMAS.DAT", 3);
       },
       kLinesBeforeDisk +
           handled("Error BASE/1111  Argument error: text_length Arguments: ( [ 1] = "
                   "Type: N Val: 4711)",
                   "Quit",
                   {"Error at ...: text_length(0) in Module: runtime",
                    "Called from : LESENHA(50) in Module: quillmark",
                    "Called from : MAIN(36) in Module: quillmark"})},
      {"the companies table's header is cut short", "DBFNTX/1012",
       [](const std::string& d) {
         write_control(d + "/CONTROLE.OVL", typical_control_values());
         write_companies(d + "/FIRMAS.DAT", 3);
         std::filesystem::resize_file(d + "/FIRMAS.DAT", 20);
       },
       // The message names the table as the report opens it.
       "\nNumero de Empresas:12\n " +
           handled("Error DBFNTX/1012  Corruption detected: firmas.dat Arguments: ()",
                   "Quit, Retry, Default",
                   {"Error at ...: open_table(0) in Module: runtime",
                    "Called from : MAIN(20) in Module: quillmark"})},
  };
  for (const ErrorCase& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    const std::string d = dir.path().string();
    c.make(d);
    auto before = directory_state(d);
    testing_support::ProcessRun run = testing_support::run_program(kProgram, {"//GT:std"}, d);
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_EQ(run.out, c.expected);
    auto after = directory_state(d);
    ASSERT_EQ(after.count("error.log"), 1u);
    EXPECT_NE(after["error.log"].bytes.find(c.code), std::string::npos);
    after.erase("error.log");
    EXPECT_TRUE(after == before) << "the installation changed";
  }
}

// In a UTF-8 locale the question and the handler's lines come out in
// UTF-8 with the rest of the stream; the error log keeps the screen's
// bytes.
TEST(ReportErrors, SpeakTheLocalesCharsetOnTheStream) {
  TempDir dir;
  const std::string d = dir.path().string();
  write_control(d + "/CONTROLE.OVL", with(typical_control_values(), "NO_US1", Value::integer(5, 1)));
  write_companies(d + "/FIRMAS.DAT", 3);
  testing_support::ProcessRun run =
      testing_support::run_program(kProgram, {"//GT:std"}, d, {"LC_ALL=C.UTF-8"});
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_EQ(run.out,
            "\nNumero de Empresas:12\n \nNumero de Empresas cadastradas:    3\n \n"
            "Empresa:Padaria S\u00E3o Jos\u00E9 Ltda\nCopia: 3.05-A\n \nNumero do HD:4711-0815\n \n"
            "Numero de Uus\u00E1rio:" +
                handled("Error BASE/1111  Argument error: text_length Arguments: ( [ 1] = Type: N "
                        "Val: 5)",
                        "Quit",
                        {"Error at ...: text_length(0) in Module: runtime",
                         "Called from : LESENHA(50) in Module: quillmark",
                         "Called from : MAIN(40) in Module: quillmark"}));
  EXPECT_NE(testing_support::read_file(d + "/error.log").find("Numero de Uus\xA0rio:"),
            std::string::npos);
}

}  // namespace
}  // namespace e2e
