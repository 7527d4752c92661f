#include "tools/inventory/aligned_table.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace tools {
namespace {

std::string written(AlignedTable& table, const std::optional<AlignedTable::Fit>& fit) {
  std::ostringstream out;
  table.write(out, fit);
  return out.str();
}

// Fitted, the widest text columns give way (down to their headings first),
// the number keeps its digits, a row that runs on stops at the edge; not
// fitted, nothing is cut.
TEST(AlignedTable, FitsAWidthByCuttingTheWidestTexts) {
  AlignedTable table({{"NAME"}, {"COUNT", ColumnFit::number}, {"CITY"}}, TextEncoding::bytes);
  table.add_row({"Padaria Sao Jose Ltda", "1234567", "Campinas do Sul"});
  table.add_row({"Ferragens", "3", "Natal"});
  table.add_row({"quebrada", "error: no companies table: FIRMAS.DAT not found"});

  EXPECT_EQ(written(table, std::nullopt),
            "NAME                     COUNT  CITY\n"
            "Padaria Sao Jose Ltda  1234567  Campinas do Sul\n"
            "Ferragens                    3  Natal\n"
            "quebrada               error: no companies table: FIRMAS.DAT not found\n");
  EXPECT_EQ(written(table, AlignedTable::Fit{30, "~"}),
            "NAME         COUNT  CITY\n"
            "Padaria ~  1234567  Campinas ~\n"
            "Ferragens        3  Natal\n"
            "quebrada   error: no companie~\n");
}

}  // namespace
}  // namespace tools
