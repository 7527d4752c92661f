/*
 * Lays out rows in columns whose widths are known only after the last row. Each added row is
 * measured and put into a temporary file as a tab-separated line, so memory holds the widths but
 * not the rows. write() then reads the rows back and pads them, so it comes after the last
 * add_row. Cells must hold no tab or line feed, as these separate the stored cells and rows.
 */
#include "tools/aligned_table.h"

#include <algorithm>
#include <cerrno>

#include "tools/output_file.h"
#include "tools/tool_failure.h"

namespace tools {
namespace {

constexpr char kCellEnd = '\t';
constexpr char kRowEnd = '\n';
constexpr const char* kGap = "  ";

// Empty cells survive: a line with two tabs in a row gives an empty cell between them, and an
// empty line gives one empty cell.
std::vector<std::string> cells_of(const std::string& line) {
  std::vector<std::string> cells;
  std::size_t start = 0;
  for (std::size_t tab = line.find(kCellEnd); tab != std::string::npos;
       tab = line.find(kCellEnd, start)) {
    cells.push_back(line.substr(start, tab - start));
    start = tab + 1;
  }
  cells.push_back(line.substr(start));
  return cells;
}

// One stored row, without its line break; false at the end.
bool next_line(std::FILE* file, std::string& line) {
  line.clear();
  for (int c = std::fgetc(file); c != EOF; c = std::fgetc(file)) {
    if (c == kRowEnd) return true;
    line += static_cast<char>(c);
  }
  return !line.empty();
}

}  // namespace

AlignedTable::AlignedTable(std::vector<Column> columns, TextForm form)
    : columns_(std::move(columns)), form_(form), rows_(std::tmpfile()) {
  if (!rows_) throw ToolFailure("cannot make a temporary file: " + os_reason(errno));
  for (std::size_t i = 0; i < columns_.size(); ++i) {
    widths_.push_back(0);
    measure(columns_[i].heading, i);
  }
}

void AlignedTable::measure(const std::string& cell, std::size_t column) {
  widths_[column] = std::max(widths_[column], shown_columns(cell, form_));
}

// A row has at most as many cells as there are columns, because a cell's index also picks its
// width.
void AlignedTable::add_row(const std::vector<std::string>& cells) {
  std::string line;
  for (std::size_t i = 0; i < cells.size(); ++i) {
    // In a short row the last cell may run over the columns after it, so it is not measured; a
    // long message there would otherwise widen its column for all rows.
    bool runs_on = cells.size() < columns_.size() && i + 1 == cells.size();
    if (!runs_on) measure(cells[i], i);
    if (i > 0) line += kCellEnd;
    line += cells[i];
  }
  line += kRowEnd;
  if (std::fwrite(line.data(), 1, line.size(), rows_.get()) != line.size()) {
    throw ToolFailure("cannot write a temporary file: " + os_reason(errno));
  }
}

std::string AlignedTable::laid_out(const std::vector<std::string>& cells) const {
  std::string line;
  for (std::size_t i = 0; i < cells.size(); ++i) {
    bool last = i + 1 == cells.size();
    bool runs_on = last && cells.size() < columns_.size();
    std::size_t width = shown_columns(cells[i], form_);
    // The min keeps the unsigned subtraction from wrapping: in a column 6 wide, a cell of 4 gets 2
    // blanks and one of 9 gets none.
    std::size_t blanks = runs_on ? 0 : widths_[i] - std::min(widths_[i], width);
    if (i > 0) line += kGap;
    if (columns_[i].right_aligned) line.append(blanks, ' ');
    line += cells[i];
    if (!columns_[i].right_aligned && !last) line.append(blanks, ' ');
  }
  // Empty cells at the end leave no blanks behind.
  while (!line.empty() && line.back() == ' ') line.pop_back();
  return line;
}

void AlignedTable::write(std::ostream& out) {
  std::vector<std::string> headings;
  for (const Column& c : columns_) headings.push_back(c.heading);
  out << laid_out(headings) << '\n';
  // Besides going back to the start, this is the repositioning that C requires between writing to
  // a stream and reading from it.
  std::rewind(rows_.get());
  std::string line;
  while (next_line(rows_.get(), line)) out << laid_out(cells_of(line)) << '\n';
}

}  // namespace tools
