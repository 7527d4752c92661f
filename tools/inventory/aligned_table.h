// A table for people: a line of headings, then the rows, each column as
// wide as its widest cell (two blanks between columns, the last column
// never padded). The rows wait in memory, as the texts they show and
// nothing more, while the widths are measured: the table needs no file.
//
// Written to fit a width (a terminal's), the columns give way in turn
// until every line fits: first the texts are cut at their ends, down to
// their headings; then a path is shortened from its start, keeping its
// last components (…/south/client-009), down to a width that still tells
// the rows apart; then, while the columns cannot fit even so, whole columns
// are left out, in the order each column says; and last the texts and the
// path give way further, down to a few cells. A column of identifiers or
// numbers is never cut: its values are compared by eye from row to row.
// Every cut is marked (one cell wide).
#pragma once

#include <cstddef>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "tools/shared/shown_text.h"

namespace tools {

// How a column gives way when the lines must fit a width.
enum class ColumnFit {
  path,    // shortened from its start, its last components kept
  text,    // cut at its end, before a path is shortened
  kept,    // never cut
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
  // cell wide).
  struct Fit {
    std::size_t width;
    std::string mark;
  };

  // `encoding` tells how wide a cell is (shown_columns).
  AlignedTable(std::vector<Column> columns, TextEncoding encoding);

  // Cells as shown, none holding a tab or a line break. A row of fewer
  // cells than columns runs its last cell on across the columns left, and
  // that cell takes no part in the widths.
  void add_row(const std::vector<std::string>& cells);

  // Writes the headings and every row added, fitted to `fit` when given.
  void write(std::ostream& out, const std::optional<Fit>& fit = std::nullopt) const;

 private:
  // The columns written, by their numbers, and their widths.
  struct Layout {
    std::vector<std::size_t> columns;
    std::vector<std::size_t> widths;
  };

  void measure(std::string_view cell, std::size_t column);
  Layout layout(const std::optional<Fit>& fit) const;
  std::size_t floor(std::size_t column, bool last_resort) const;
  std::string laid_out(const std::vector<std::string_view>& row, const Layout& layout,
                       const std::optional<Fit>& fit, bool headings) const;
  std::string fitted(std::string_view cell, ColumnFit how, std::size_t width,
                     const std::string& mark) const;
  template <class Take>
  void for_each_row(Take take) const;

  std::vector<Column> columns_;
  TextEncoding encoding_;
  std::vector<std::size_t> widths_;  // the widest cell of each column
  std::vector<bool> used_;           // whether a row left something in it
  // The rows, a line each, their cells between tabs; in pieces, so that
  // growing never copies what is kept already.
  std::vector<std::string> rows_;
};

}  // namespace tools
