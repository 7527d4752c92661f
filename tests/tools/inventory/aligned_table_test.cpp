#include "tools/inventory/aligned_table.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace tools {
namespace {

std::string written(const AlignedTable& table, const std::optional<AlignedTable::Fit>& fit) {
  std::ostringstream out;
  table.write(out, fit);
  return out.str();
}

// A small estate: a path, a text, a number and an identifier, each column
// with its own order of leaving; one row broken, its error running on.
AlignedTable estate_table() {
  AlignedTable table({{"DIRECTORY", ColumnFit::path},
                      {"NAME", ColumnFit::text, false, 2},
                      {"COUNT", ColumnFit::number, false, 1},
                      {"DISK", ColumnFit::kept}},
                     TextEncoding::bytes);
  table.add_row({"estate/north/client-001", "Padaria Sao Jose Ltda", "1234567", "40000010"});
  table.add_row({"estate/south/region-with-a-long-name/client-009", "Ferragens", "3", "40000020"});
  table.add_row({"estate/south/broken", "error: no companies table: FIRMAS.DAT not found"});
  return table;
}

// Into a file nothing is cut. Fitted, the text gives way first, then the
// path keeps its last components; then whole columns are left out in
// their order; the number and the identifier are never cut, and the
// error runs on to the edge.
TEST(AlignedTable, GivesWayTextFirstThenPathThenWholeColumns) {
  const AlignedTable table = estate_table();
  EXPECT_EQ(written(table, std::nullopt),
            "DIRECTORY                                        NAME                     COUNT  DISK\n"
            "estate/north/client-001                          Padaria Sao Jose Ltda  1234567  40000010\n"
            "estate/south/region-with-a-long-name/client-009  Ferragens                    3  40000020\n"
            "estate/south/broken                              error: no companies table: FIRMAS.DAT "
            "not found\n");
  struct Case {
    std::size_t width;
    std::string out;
  };
  const Case cases[] = {
      {80,
       "DIRECTORY                                        NAME            COUNT  DISK\n"
       "estate/north/client-001                          Padaria Sao~  1234567  40000010\n"
       "estate/south/region-with-a-long-name/client-009  Ferragens           3  40000020\n"
       "estate/south/broken                              error: no companies table: FIR~\n"},
      {50,
       "DIRECTORY                  NAME    COUNT  DISK\n"
       "estate/north/client-001    Pad~  1234567  40000010\n"
       "~/client-009               Fer~        3  40000020\n"
       "estate/south/broken        error: no companies ta~\n"},
      {40,
       "DIRECTORY                 NAME  DISK\n"
       "estate/north/client-001   Pad~  40000010\n"
       "~/client-009              Fer~  40000020\n"
       "estate/south/broken       error: no com~\n"},
      {30,
       "DIRECTORY             DISK\n"
       "~/north/client-001    40000010\n"
       "~/client-009          40000020\n"
       "estate/south/broken   error:~\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.width);
    EXPECT_EQ(written(table, AlignedTable::Fit{c.width, "~"}), c.out);
  }
}

// A column shown only when used is left out while every row leaves it
// empty; a row's last cell that runs on past its columns does not use it.
TEST(AlignedTable, AColumnShownWhenUsedNeedsACellOfItsOwn) {
  const auto table_of = [](const std::vector<std::vector<std::string>>& rows) {
    AlignedTable table({{"DIR", ColumnFit::path}, {"NOTE", ColumnFit::text, true}, {"N"}},
                       TextEncoding::bytes);
    for (const auto& row : rows) table.add_row(row);
    return written(table, std::nullopt);
  };
  EXPECT_EQ(table_of({{"a", "", "1"}, {"b", "", "2"}}), "DIR  N\na    1\nb    2\n");
  EXPECT_EQ(table_of({{"a", "", "1"}, {"b", "late"}}), "DIR  N\na    1\nb    late\n");
  EXPECT_EQ(table_of({{"a", "", "1"}, {"b", "x", "2"}}),
            "DIR  NOTE  N\na          1\nb    x     2\n");
}

}  // namespace
}  // namespace tools
