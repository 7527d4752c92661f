// A table for people: a line of headings, then the rows, each column as
// wide as its widest cell (two blanks between columns, the last column
// never padded). The rows wait in a scratch file, without a name, while the
// widths are measured, so memory stays the same however many rows come.
//
// Written to fit a width (a terminal's), the widest columns give up
// columns in turn until every line fits, and a text longer than its
// column is cut with a mark that shows it; numbers are never cut.
#pragma once

#include <cstddef>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/file.h"
#include "tools/shared/shown_text.h"

namespace tools {

// How a column gives way when the lines must fit a width.
enum class ColumnFit {
  path,    // shortened from the left, its last components kept
  text,    // cut at its end, before a path is shortened
  kept,    // never cut: compared by eye from row to row
  number,  // never cut, aligned to the right
};

class AlignedTable {
 public:
  struct Column {
    std::string heading;
    ColumnFit fit = ColumnFit::text;
    bool only_when_used = false;  // left out when every row leaves it empty
    // Where a line cannot hold every column, the columns are left out in
    // this order, lowest first; 0 is never left out.
    int left_out = 0;
  };

  // Where the lines must fit: the width, and the mark of a cut text (one
  // column wide).
  struct Fit {
    std::size_t width;
    std::string mark;
  };

  // `form` tells how wide a cell is (shown_columns).
  AlignedTable(std::vector<Column> columns, TextEncoding form);

  // Cells as shown, none holding a tab or a line break. A row of fewer
  // cells than columns runs its last cell on across the columns left, and
  // that cell takes no part in the widths.
  void add_row(const std::vector<std::string>& cells);

  // Writes the headings and every row added, fitted to `fit` when given.
  void write(std::ostream& out, const std::optional<Fit>& fit = std::nullopt);

 private:
  // The columns written, by their numbers, and their widths.
  struct Layout {
    std::vector<std::size_t> columns;
    std::vector<std::size_t> widths;
  };

  void measure(const std::string& cell, std::size_t column);
  Layout layout() const;
  void fit_widths(Layout& layout, std::size_t width) const;
  std::string laid_out(const std::vector<std::string>& row, const Layout& layout,
                       const std::optional<Fit>& fit) const;

  std::vector<Column> columns_;
  TextEncoding form_;
  std::vector<std::size_t> widths_;  // the widest cell of each column
  std::vector<bool> used_;           // whether a row left something in it
  platform::File rows_;
};

}  // namespace tools
