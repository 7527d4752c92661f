// The inventory's table in a real terminal (tmux, UTF-8): at 80 and at 100
// columns every line fits the window, long texts cut with "…" and the
// columns still aligned; into a file nothing is cut.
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

void write_installation(const std::string& directory, bool with_table) {
  std::filesystem::create_directories(directory);
  std::vector<tools::Assignment> values = {
      {"NUMEMP", core::Value::text("12")},
      {"NOMEMP1001", core::Value::text("Padaria S\xC6o Jos\x82 Comercio de Paes e Doces Ltda")},
      {"NVERSAO1", core::Value::text("QM-2000-0457")},
      {"NO_HD", core::Value::text("48213790")},
      {"NO_US1", core::Value::text("5")},
  };
  tools::scramble_texts(values);
  tools::write_control_file(tools::WriteRequest{directory + "/CONTROLE.OVL", values});
  if (!with_table) return;
  tools::CompaniesRequest companies;
  companies.path = directory + "/FIRMAS.DAT";
  companies.count = 7;
  companies.last_update = {2024, 3, 15};
  tools::write_companies_table(companies);
}

// The pane's rows, the empty ones at the end left out.
std::vector<std::string> shown_rows(const std::string& screen) {
  std::vector<std::string> rows = testing_support::lines_of(screen);
  while (!rows.empty() && rows.back().empty()) rows.pop_back();
  return rows;
}

// The inventory of the two installations under `root`, in a window
// `columns` wide; its screen, and the same run into a file.
struct Shown {
  std::vector<std::string> screen;
  std::vector<std::string> file;
};

Shown inventory_at(int columns) {
  testing_support::TempDir dir;
  const std::string root = dir.file("estate");
  write_installation(root + "/sites/padaria-sao-jose-filial-centro-de-campinas", true);
  write_installation(root + "/sites/sem-tabela", false);
  const std::string go = dir.file("go");
  const std::string done = dir.file("done");
  const std::string tool = shell_quoted(QM_BINARY_DIR "/quillmark-control");
  testing_support::TmuxSession tmux(dir, "inventory" + std::to_string(columns));
  // The run waits for the window's size to be set; the shell stays after
  // it so that the pane is kept as it left it.
  tmux.start("while [ ! -e " + shell_quoted(go) + " ]; do sleep 0.05; done; cd " +
             shell_quoted(root) + " && " + tool + " inventory sites/*; " + tool +
             " inventory sites/* >../file; echo $? > " + shell_quoted(done) + "; sleep 60");
  tmux.resize(columns, 25);
  testing_support::write_file(go, "");
  EXPECT_TRUE(testing_support::eventually([&] {
    return std::filesystem::exists(done) &&
           testing_support::read_file(done).find('\n') != std::string::npos;
  })) << tmux.capture();
  EXPECT_EQ(testing_support::read_file(done), "1\n");
  return {shown_rows(tmux.capture()),
          testing_support::lines_of(testing_support::read_file(dir.file("file")))};
}

const std::vector<std::string> kUncut = {
    "DIRECTORY                                         CONTROL FILE  NUMEMP  COMPANIES  "
    "COMPANY NAME                                    COPY ID       DISK NUMBER  USERS",
    "sites/padaria-sao-jose-filial-centro-de-campinas  CONTROLE.OVL  12              7  "
    "Padaria S\u00E3o Jos\u00E9 Comercio de Paes e Doces Ltda  QM-2000-0457  48213790     5",
    "sites/sem-tabela                                  CONTROLE.OVL  error: no companies table: "
    "FIRMAS.DAT not found",
};

// The widest columns give way first, headings last; the count is never
// cut, and the error runs on to the window's edge.
TEST(InventoryInTmux, FitsTheWindowAtEightyAndAHundredColumns) {
  if (!testing_support::tmux_available()) GTEST_SKIP() << "tmux is missing";
  struct Case {
    int columns;
    std::vector<std::string> screen;
  };
  const Case cases[] = {
      {80,
       {"DIRECTORY  CONTROL F\u2026  NUMEMP  COMPANIES  COMPANY N\u2026  COPY ID  DISK NUMB\u2026  "
        "USERS",
        "sites/pa\u2026  CONTROLE.\u2026  12              7  Padaria S\u2026  QM-200\u2026  48213790"
        "    5",
        "sites/se\u2026  CONTROLE.\u2026  error: no companies table: FIRMAS.DAT not found"}},
      {100,
       {"DIRECTORY        CONTROL FILE  NUMEMP  COMPANIES  COMPANY NAME      COPY ID       "
        "DISK NUMBER  USERS",
        "sites/padaria-\u2026  CONTROLE.OVL  12              7  Padaria S\u00E3o Jos\u2026  "
        "QM-2000-0457  48213790     5",
        "sites/sem-tabe\u2026  CONTROLE.OVL  error: no companies table: FIRMAS.DAT not found"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.columns);
    const Shown shown = inventory_at(c.columns);
    EXPECT_EQ(shown.screen, c.screen);
    EXPECT_EQ(shown.file, kUncut);
  }
}

}  // namespace
