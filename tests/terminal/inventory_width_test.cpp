// The inventory's table in a real terminal (tmux, UTF-8), on an estate
// whose directories are long or written in scripts of wide and combining
// characters: every line fits the window, the columns line up cell for
// cell as the terminal draws them, and into a file nothing is cut.
#include <gtest/gtest.h>

#include <clocale>
#include <cwchar>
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

void write_installation(const std::string& directory, const std::string& company,
                        const std::string& copy_id, const std::string& disk, bool with_table) {
  std::filesystem::create_directories(directory);
  std::vector<tools::Assignment> values = {
      {"NUMEMP", core::Value::text("12")},
      {"NOMEMP1001", core::Value::text(company)},
      {"NVERSAO1", core::Value::text(copy_id)},
      {"NO_HD", core::Value::text(disk)},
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

// The inventory of `directories` under `root`, in a window `columns` wide;
// its screen, and the same run into a file.
struct Shown {
  std::vector<std::string> screen;
  std::vector<std::string> file;
};

Shown inventory_at(const testing_support::TempDir& dir, const std::string& root,
                   const std::string& directories, int columns, const std::string& status) {
  const std::string go = dir.file("go");
  const std::string done = dir.file("done");
  std::filesystem::remove(go);
  std::filesystem::remove(done);
  const std::string tool = shell_quoted(QM_BINARY_DIR "/quillmark-control");
  testing_support::TmuxSession tmux(dir, "inventory" + std::to_string(columns));
  // The run waits for the window's size to be set; the shell stays after
  // it so that the pane is kept as it left it.
  tmux.start("while [ ! -e " + shell_quoted(go) + " ]; do sleep 0.05; done; cd " +
             shell_quoted(root) + " && " + tool + " inventory " + directories + "; " + tool +
             " inventory " + directories + " >../file; echo $? > " + shell_quoted(done) +
             "; sleep 60");
  tmux.resize(columns, 25);
  testing_support::write_file(go, "");
  EXPECT_TRUE(testing_support::eventually([&] {
    return std::filesystem::exists(done) &&
           testing_support::read_file(done).find('\n') != std::string::npos;
  })) << tmux.capture();
  EXPECT_EQ(testing_support::read_file(done), status + "\n");
  return {shown_rows(tmux.capture()),
          testing_support::lines_of(testing_support::read_file(dir.file("file")))};
}

// The texts give way first, then the directories keep their last
// components, then whole columns go, the control file first; the copy
// identifier, the disk number and the outcome are never cut.
TEST(InventoryInTmux, KeepsWhatTellsTheRowsApartAtEveryWidth) {
  if (!testing_support::tmux_available()) GTEST_SKIP() << "tmux is missing";
  testing_support::TempDir dir;
  const std::string root = dir.file("estate");
  const std::string company = "Padaria S\xC6o Jos\x82 Comercio de Paes e Doces Ltda";
  write_installation(root + "/north-region-of-the-country/client-001", company, "QM-2000-0457",
                     "48213790", true);
  write_installation(root + "/south-region-of-the-country/client-009", "Ferragens Sul",
                     "QM-2000-0458", "48213791", true);
  write_installation(root + "/south-region-of-the-country/client-010", "X", "QM-2000-0459",
                     "48213792", false);
  struct Case {
    int columns;
    std::vector<std::string> screen;
  };
  const Case cases[] = {
      {120,
       {"DIRECTORY              CONTROL FILE  NUMEMP  COMPANIES  COMPANY NAME  COPY ID       "
        "DISK NUMBER  USERS  OUTCOME    CAUSE",
        "\u2026/client-001           CONTROLE.OVL  12              7  Padaria S\u00E3o\u2026  "
        "QM-2000-0457  48213790     5      ok",
        "\u2026/client-009           CONTROLE.OVL  12              7  Ferragens S\u2026  "
        "QM-2000-0458  48213791     5      ok",
        "\u2026/client-010           CONTROLE.OVL  12                 X             "
        "QM-2000-0459  48213792     5      not found  no c\u2026"}},
      {80,
       {"DIRECTORY              COMPANY NAME  COPY ID       DISK NUMBER  OUTCOME    CAUSE",
        "\u2026/client-001           Padaria S\u00E3o\u2026  QM-2000-0457  48213790     ok",
        "\u2026/client-009           Ferragens S\u2026  QM-2000-0458  48213791     ok",
        "\u2026/client-010           X             QM-2000-0459  48213792     not found  no c\u2026"}},
      {60,
       {"DIRECTORY               COPY ID       DISK NUMBER  OUTCOME",
        "\u2026/client-001            QM-2000-0457  48213790     ok",
        "\u2026/client-009            QM-2000-0458  48213791     ok",
        "\u2026/client-010            QM-2000-0459  48213792     not found"}},
  };
  const std::string directories = "*/client-*";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.columns);
    const Shown shown = inventory_at(dir, root, directories, c.columns, "0");
    EXPECT_EQ(shown.screen, c.screen);
    ASSERT_EQ(shown.file.size(), 4u);
    EXPECT_NE(shown.file[1].find("Padaria S\u00E3o Jos\u00E9 Comercio de Paes e Doces Ltda"),
              std::string::npos);
  }
}

// The cell at which `text` starts on a line the terminal shows: the cells
// before it as the C library's wcwidth counts them, as a terminal does.
std::size_t cell_of(const std::string& line, const std::string& text) {
  const std::size_t at = line.find(text);
  EXPECT_NE(at, std::string::npos) << text << " not in " << line;
  const std::string before = line.substr(0, at);
  std::wstring wide(before.size() + 1, L'\0');
  wide.resize(std::mbstowcs(wide.data(), before.c_str(), wide.size()));
  std::size_t cells = 0;
  for (wchar_t c : wide) cells += static_cast<std::size_t>(std::max(0, ::wcwidth(c)));
  return cells;
}

// Names in scripts of wide characters, of marks that combine and of vowel
// signs that take a cell of their own: a column after them starts at the
// same cell on every line, and no line is wider than the window.
TEST(InventoryInTmux, LinesUpNamesOfWideAndCombiningCharacters) {
  if (!testing_support::tmux_available()) GTEST_SKIP() << "tmux is missing";
  ASSERT_NE(std::setlocale(LC_CTYPE, "C.UTF-8"), nullptr);
  testing_support::TempDir dir;
  const std::string root = dir.file("estate");
  const std::vector<std::string> names = {
      "\u0E1A\u0E23\u0E34\u0E29\u0E31\u0E17",                         // Thai
      "\u30AB\u3099\u30B9",                                           // decomposed
      "\U0001F680\U0001F680\U0001F680\U0001F680",                     // rockets
      "\u231A\u231A\u231A",                                           // watches
      "\u0926\u0947\u0935\u0928\u093E\u0917\u0930\u0940",             // Devanagari
  };
  for (const std::string& name : names) {
    write_installation(root + "/" + name, "Comercio", "QM-1", "4711", true);
  }
  for (const int columns : {120, 70}) {
    SCOPED_TRACE(columns);
    const Shown shown = inventory_at(dir, root, "*", columns, "0");
    ASSERT_EQ(shown.screen.size(), names.size() + 1) << "a line wrapped";
    const std::size_t copy_id = cell_of(shown.screen[0], "COPY ID");
    for (std::size_t row = 1; row < shown.screen.size(); ++row) {
      EXPECT_EQ(cell_of(shown.screen[row], "QM-1"), copy_id) << shown.screen[row];
    }
  }
  std::setlocale(LC_CTYPE, "C");
}

}  // namespace
