// A table for people: a line of headings, then the rows, each column as
// wide as its widest cell (two blanks between columns, the last column
// never padded). The rows wait in a scratch file, without a name, while the
// widths are measured, so memory stays the same however many rows come.
#pragma once

#include <cstddef>
#include <ostream>
#include <string>
#include <vector>

#include "platform/file.h"
#include "tools/shared/shown_text.h"

namespace tools {

class AlignedTable {
 public:
  struct Column {
    std::string heading;
    bool right_aligned = false;
  };

  // `form` tells how wide a cell is (shown_columns).
  AlignedTable(std::vector<Column> columns, TextForm form);

  // Cells as shown, none holding a tab or a line break. A row of fewer
  // cells than columns runs its last cell on across the columns left, and
  // that cell takes no part in the widths.
  void add_row(const std::vector<std::string>& cells);

  // Writes the headings and every row added.
  void write(std::ostream& out);

 private:
  void measure(const std::string& cell, std::size_t column);
  std::string laid_out(const std::vector<std::string>& cells) const;

  std::vector<Column> columns_;
  TextForm form_;
  std::vector<std::size_t> widths_;
  platform::File rows_;
};

}  // namespace tools
