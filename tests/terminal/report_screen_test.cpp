// The report in a real terminal (tmux, 80 x 25, UTF-8): the screen it
// leaves, where the shell's prompt comes back, and that the report stays
// visible after the program has ended.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/value.h"
#include "support/test_support.h"
#include "support/tmux_session.h"
#include "tools/companies/companies_table.h"
#include "tools/control/control_file.h"
#include "tools/control/control_values.h"

namespace {

using testing_support::shell_quoted;

void write_installation(const std::string& directory) {
  std::vector<tools::Assignment> values = {
      {"NUMEMP", core::Value::text("12")},
      {"NOMEMP1001", core::Value::text("Padaria S\xC6o Jos\x82 Ltda")},
      {"NVERSAO1", core::Value::text("3.05-A")},
      {"NO_HD", core::Value::text("4711-0815")},
      {"NO_US1", core::Value::text("5")},
  };
  tools::scramble_texts(values);
  tools::write_control_file(tools::WriteRequest{directory + "/CONTROLE.OVL", values});
  tools::CompaniesRequest companies;
  companies.path = directory + "/FIRMAS.DAT";
  companies.count = 3;
  companies.last_update = {2024, 3, 15};
  tools::write_companies_table(companies);
}

TEST(ReportInTmux, LeavesTheReportOnScreenAndThePromptOnALineOfItsOwn) {
  if (!testing_support::tmux_available()) GTEST_SKIP() << "tmux is missing";
  testing_support::TempDir dir;
  const std::string installation = dir.file("installation");
  std::filesystem::create_directory(installation);
  write_installation(installation);
  const std::string exit_code = dir.file("exit_code");
  testing_support::TmuxSession tmux(dir);
  // The shell stays after the program so that the pane is kept as it left it.
  tmux.start("cd " + shell_quoted(installation) + " && " +
             shell_quoted(QM_BINARY_DIR "/quillmark") + "; echo $? > " + shell_quoted(exit_code) +
             "; sleep 60");
  ASSERT_TRUE(testing_support::eventually([&] {
    return std::filesystem::exists(exit_code) &&
           testing_support::read_file(exit_code).find('\n') != std::string::npos;
  })) << tmux.capture();
  EXPECT_EQ(testing_support::read_file(exit_code), "0\n");

  // Code page 850 shown in UTF-8: 0xC6 is ã, 0x82 é, 0xA0 á. The rows of a
  // single blank read as empty.
  const std::vector<std::string> expected = {
      "",
      "Numero de Empresas:12",
      "",
      "Numero de Empresas cadastradas:    3",
      "",
      "Empresa:Padaria S\xC3\xA3o Jos\xC3\xA9 Ltda",
      "Copia: 3.05-A",
      "",
      "Numero do HD:4711-0815",
      "",
      "Numero de Uus\xC3\xA1rio:5",
      "",
      "",
      "",
      "",
  };
  std::vector<std::string> rows = testing_support::lines_of(tmux.capture());
  rows.resize(25);
  EXPECT_EQ(std::vector<std::string>(rows.begin(), rows.begin() + 15), expected);
  for (std::size_t row = 15; row < rows.size(); ++row) EXPECT_EQ(rows[row], "") << row;
  // The report leaves its cursor after the blank on row 14; the shell's
  // prompt starts the row below.
  EXPECT_EQ(tmux.show("#{cursor_y} #{cursor_x}"), "15 0\n");
}

}  // namespace
