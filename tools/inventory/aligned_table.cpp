#include "tools/inventory/aligned_table.h"

#include <algorithm>
#include <string_view>

#include "platform/file_entry.h"
#include "platform/os_error.h"
#include "tools/shared/tool_failure.h"

namespace tools {
namespace {

constexpr char kCellEnd = '\t';
constexpr char kRowEnd = '\n';
constexpr std::string_view kGap = "  ";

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

constexpr std::size_t kReadPiece = 1 << 16;

[[noreturn]] void fail_with_rows(const char* doing, std::uint16_t code) {
  throw ToolFailure(std::string("cannot ") + doing + " a temporary file: " +
                    platform::os_error_text(code));
}

// The stored rows from the start, one line at a time (without its line
// break) to `take`.
template <class Take>
void read_lines(platform::File& file, Take take) {
  if (const platform::SizeResult start = file.seek(0); start.os_error != 0) {
    fail_with_rows("read", start.os_error);
  }
  std::string piece(kReadPiece, '\0');
  std::string line;
  for (;;) {
    const platform::IoResult got = file.read(piece.data(), piece.size());
    if (got.os_error != 0) fail_with_rows("read", got.os_error);
    for (std::size_t i = 0; i < got.bytes; ++i) {
      if (piece[i] != kRowEnd) {
        line += piece[i];
        continue;
      }
      take(line);
      line.clear();
    }
    if (got.bytes < piece.size()) break;
  }
  if (!line.empty()) take(line);
}

}  // namespace

AlignedTable::AlignedTable(std::vector<Column> columns, TextEncoding form)
    : columns_(std::move(columns)), form_(form) {
  platform::OpenResult scratch = platform::create_scratch_file();
  if (!scratch.ok()) fail_with_rows("make", scratch.os_error);
  rows_ = std::move(scratch.file);
  for (std::size_t i = 0; i < columns_.size(); ++i) {
    widths_.push_back(0);
    measure(columns_[i].heading, i);
  }
  used_.assign(columns_.size(), false);
}

void AlignedTable::measure(const std::string& cell, std::size_t column) {
  widths_[column] = std::max(widths_[column], shown_columns(cell, form_));
}

void AlignedTable::add_row(const std::vector<std::string>& cells) {
  std::string line;
  for (std::size_t i = 0; i < cells.size(); ++i) {
    bool runs_on = cells.size() < columns_.size() && i + 1 == cells.size();
    if (!runs_on) measure(cells[i], i);
    if (!runs_on && !cells[i].empty()) used_[i] = true;
    if (i > 0) line += kCellEnd;
    line += cells[i];
  }
  line += kRowEnd;
  const platform::IoResult written = rows_.write(line);
  if (written.bytes != line.size()) {
    fail_with_rows("write", written.os_error != 0 ? written.os_error : platform::kDeviceError);
  }
}

AlignedTable::Layout AlignedTable::layout() const {
  Layout layout;
  for (std::size_t i = 0; i < columns_.size(); ++i) {
    if (columns_[i].only_when_used && !used_[i]) continue;
    layout.columns.push_back(i);
    layout.widths.push_back(widths_[i]);
  }
  return layout;
}

// The widest columns give up one column at a time, in turn, until the
// lines fit: first down to their headings, so that the long texts are cut
// before the headings are, then down to four columns (or what a column
// holds, when less). A number gives up none.
void AlignedTable::fit_widths(Layout& layout, std::size_t width) const {
  constexpr std::size_t kNarrowest = 4;
  std::vector<std::size_t>& widths = layout.widths;
  std::size_t total = (widths.size() - 1) * kGap.size();
  for (std::size_t w : widths) total += w;
  for (const bool headings_kept : {true, false}) {
    while (total > width) {
      std::size_t widest = widths.size();
      for (std::size_t k = 0; k < widths.size(); ++k) {
        const Column& column = columns_[layout.columns[k]];
        const std::size_t natural = widths_[layout.columns[k]];
        const std::size_t heading = shown_columns(column.heading, form_);
        const std::size_t floor = std::min(headings_kept ? heading : kNarrowest, natural);
        if ((column.fit == ColumnFit::number) || widths[k] <= floor) continue;
        if (widest == widths.size() || widths[k] > widths[widest]) widest = k;
      }
      if (widest == widths.size()) break;
      --widths[widest];
      --total;
    }
  }
}

std::string AlignedTable::laid_out(const std::vector<std::string>& row, const Layout& layout,
                                   const std::optional<Fit>& fit) const {
  // The row's cells in the columns written; a row that runs on keeps its
  // last cell last.
  std::vector<std::string> cells;
  for (std::size_t i : layout.columns) {
    if (i < row.size()) cells.push_back(row[i]);
  }
  const bool row_runs_on = row.size() < columns_.size();
  std::string line;
  for (std::size_t k = 0; k < cells.size(); ++k) {
    const Column& column = columns_[layout.columns[k]];
    const std::size_t column_width = layout.widths[k];
    bool last = k + 1 == cells.size();
    bool runs_on = last && row_runs_on;
    if (k > 0) line += kGap;
    if (fit && (runs_on || !(column.fit == ColumnFit::number))) {
      // A cell that runs on takes what is left of the line.
      const std::size_t used = shown_columns(line, form_);
      const std::size_t room = !runs_on ? column_width : fit->width > used ? fit->width - used : 0;
      cells[k] = cut_to_columns(cells[k], room, form_, fit->mark);
    }
    std::size_t width = shown_columns(cells[k], form_);
    std::size_t blanks = runs_on ? 0 : column_width - std::min(column_width, width);
    if ((column.fit == ColumnFit::number)) line.append(blanks, ' ');
    line += cells[k];
    if (!(column.fit == ColumnFit::number) && !last) line.append(blanks, ' ');
  }
  // Empty cells at the end leave no blanks behind.
  while (!line.empty() && line.back() == ' ') line.pop_back();
  return line;
}

void AlignedTable::write(std::ostream& out, const std::optional<Fit>& fit) {
  Layout layout = this->layout();
  if (fit) fit_widths(layout, fit->width);
  std::vector<std::string> headings;
  for (const Column& c : columns_) headings.push_back(c.heading);
  out << laid_out(headings, layout, fit) << '\n';
  read_lines(rows_, [&](const std::string& line) {
    out << laid_out(cells_of(line), layout, fit) << '\n';
  });
}

}  // namespace tools
