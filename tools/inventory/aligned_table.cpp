#include "tools/inventory/aligned_table.h"

#include <algorithm>

namespace tools {
namespace {

constexpr char kCellEnd = '\t';
constexpr char kRowEnd = '\n';
constexpr std::string_view kGap = "  ";
// The rows are kept in pieces of about this size.
constexpr std::size_t kRowPiece = 1 << 20;
// A path keeps at least this many cells (or all it has), which hold the
// last component or two of most directories, before a column is left out.
constexpr std::size_t kPathFloor = 20;
// What a text or a path keeps when nothing else can give way.
constexpr std::size_t kNarrowest = 4;

#ifdef _WIN32
constexpr std::string_view kSeparators = "/\\";
#else
constexpr std::string_view kSeparators = "/";
#endif

// The cells of a kept line, into `cells` (which keeps its room from one
// line to the next).
void take_cells(std::string_view line, std::vector<std::string_view>& cells) {
  cells.clear();
  std::size_t start = 0;
  for (std::size_t tab = line.find(kCellEnd); tab != std::string_view::npos;
       tab = line.find(kCellEnd, start)) {
    cells.push_back(line.substr(start, tab - start));
    start = tab + 1;
  }
  cells.push_back(line.substr(start));
}

bool gives_way(ColumnFit fit) { return fit == ColumnFit::text || fit == ColumnFit::path; }

}  // namespace

AlignedTable::AlignedTable(std::vector<Column> columns, TextEncoding encoding)
    : columns_(std::move(columns)), encoding_(encoding) {
  widths_.assign(columns_.size(), 0);
  used_.assign(columns_.size(), false);
  for (std::size_t i = 0; i < columns_.size(); ++i) measure(columns_[i].heading, i);
}

void AlignedTable::measure(std::string_view cell, std::size_t column) {
  widths_[column] = std::max(widths_[column], shown_columns(cell, encoding_));
}

void AlignedTable::add_row(const std::vector<std::string>& cells) {
  std::size_t length = cells.size();
  for (const std::string& cell : cells) length += cell.size();
  if (rows_.empty() || rows_.back().size() + length > rows_.back().capacity()) {
    rows_.emplace_back().reserve(std::max(kRowPiece, length));
  }
  std::string& piece = rows_.back();
  for (std::size_t i = 0; i < cells.size(); ++i) {
    const bool runs_on = cells.size() < columns_.size() && i + 1 == cells.size();
    if (!runs_on) measure(cells[i], i);
    if (!runs_on && !cells[i].empty()) used_[i] = true;
    if (i > 0) piece += kCellEnd;
    piece += cells[i];
  }
  piece += kRowEnd;
}

template <class Take>
void AlignedTable::for_each_row(Take take) const {
  std::vector<std::string_view> cells;
  for (const std::string& piece : rows_) {
    const std::string_view rows = piece;
    for (std::size_t start = 0; start < rows.size();) {
      const std::size_t end = rows.find(kRowEnd, start);
      take_cells(rows.substr(start, end - start), cells);
      take(cells);
      start = end + 1;
    }
  }
}

// How narrow a column may become: a text down to its heading, a path down
// to kPathFloor, either down to kNarrowest as a last resort; a column of
// identifiers or numbers not at all.
std::size_t AlignedTable::floor(std::size_t column, bool last_resort) const {
  const Column& c = columns_[column];
  const std::size_t natural = widths_[column];
  if (!gives_way(c.fit)) return natural;
  if (last_resort) return std::min(natural, kNarrowest);
  const std::size_t heading = shown_columns(c.heading, encoding_);
  return std::min(natural, c.fit == ColumnFit::path ? std::max(heading, kPathFloor) : heading);
}

AlignedTable::Layout AlignedTable::layout(const std::optional<Fit>& fit) const {
  std::vector<std::size_t> shown;
  for (std::size_t i = 0; i < columns_.size(); ++i) {
    if (!columns_[i].only_when_used || used_[i]) shown.push_back(i);
  }
  const auto total = [&](auto width_of) {
    std::size_t sum = shown.empty() ? 0 : (shown.size() - 1) * kGap.size();
    for (std::size_t i : shown) sum += width_of(i);
    return sum;
  };
  if (fit) {
    // Whole columns are left out, in their order, while the rest cannot
    // fit even at their floors.
    while (total([&](std::size_t i) { return floor(i, false); }) > fit->width) {
      auto next = shown.end();
      for (auto i = shown.begin(); i != shown.end(); ++i) {
        const int order = columns_[*i].left_out;
        if (order > 0 && (next == shown.end() || order < columns_[*next].left_out)) next = i;
      }
      if (next == shown.end()) break;
      shown.erase(next);
    }
  }
  Layout layout{shown, {}};
  for (std::size_t i : shown) layout.widths.push_back(widths_[i]);
  if (!fit) return layout;
  std::size_t sum = total([&](std::size_t i) { return widths_[i]; });
  // The widest column of those that may give way gives up one cell at a
  // time: the texts before the paths, and all of them further only when
  // nothing else is left.
  for (const bool last_resort : {false, true}) {
    for (const ColumnFit giving : {ColumnFit::text, ColumnFit::path}) {
      while (sum > fit->width) {
        std::size_t widest = shown.size();
        for (std::size_t k = 0; k < shown.size(); ++k) {
          const bool may = (columns_[shown[k]].fit == giving || last_resort) &&
                           gives_way(columns_[shown[k]].fit) &&
                           layout.widths[k] > floor(shown[k], last_resort);
          if (may && (widest == shown.size() || layout.widths[k] > layout.widths[widest])) {
            widest = k;
          }
        }
        if (widest == shown.size()) break;
        --layout.widths[widest];
        --sum;
      }
    }
  }
  return layout;
}

// A cell made to fit `width` cells as its column gives way.
std::string AlignedTable::fitted(std::string_view cell, ColumnFit how, std::size_t width,
                                 const std::string& mark) const {
  if (shown_columns(cell, encoding_) <= width) return std::string(cell);
  if (how != ColumnFit::path) return cut_to_columns(cell, width, encoding_, mark);
  // The longest end of the path that begins at a separator and fits after
  // the mark; else as much of its last component as fits.
  for (std::size_t at = cell.find_first_of(kSeparators); at != std::string_view::npos;
       at = cell.find_first_of(kSeparators, at + 1)) {
    const std::string_view end = cell.substr(at);
    if (end.size() > 1 && shown_columns(mark, encoding_) + shown_columns(end, encoding_) <= width) {
      return mark + std::string(end);
    }
  }
  return cut_from_left(cell, width, encoding_, mark);
}

std::string AlignedTable::laid_out(const std::vector<std::string_view>& row,
                                   const Layout& layout, const std::optional<Fit>& fit,
                                   bool headings) const {
  const bool row_runs_on = row.size() < columns_.size();
  const std::size_t run_on = row_runs_on ? row.size() - 1 : row.size();
  std::string line;
  std::size_t used = 0;  // cells taken by `line`
  const auto append = [&](std::string_view text, std::size_t cells) {
    line += text;
    used += cells;
  };
  const auto pad = [&](std::size_t blanks) {
    line.append(blanks, ' ');
    used += blanks;
  };
  // The columns of the row's own cells, then the cell that runs on.
  std::vector<std::size_t> placed;
  for (std::size_t i : layout.columns) {
    if (i < run_on) placed.push_back(i);
  }
  for (std::size_t k = 0; k < placed.size(); ++k) {
    const std::size_t i = placed[k];
    const Column& column = columns_[i];
    const std::size_t width = layout.widths[k];
    if (k > 0) append(kGap, kGap.size());
    std::string_view cell = row[i];
    std::string cut;
    if (fit && (headings || gives_way(column.fit))) {
      cut = fitted(cell, headings ? ColumnFit::text : column.fit, width, fit->mark);
      cell = cut;
    }
    const std::size_t cells = shown_columns(cell, encoding_);
    const std::size_t blanks = width - std::min(width, cells);
    const bool last = k + 1 == placed.size() && !row_runs_on;
    if (column.fit == ColumnFit::number) pad(blanks);
    append(cell, cells);
    if (column.fit != ColumnFit::number && !last) pad(blanks);
  }
  if (row_runs_on) {
    if (!placed.empty()) append(kGap, kGap.size());
    std::string cell(row[run_on]);
    if (fit) cell = cut_to_columns(cell, fit->width > used ? fit->width - used : 0, encoding_, fit->mark);
    line += cell;
  }
  // Empty cells at the end leave no blanks behind.
  while (!line.empty() && line.back() == ' ') line.pop_back();
  return line;
}

void AlignedTable::write(std::ostream& out, const std::optional<Fit>& fit) const {
  const Layout layout = this->layout(fit);
  std::vector<std::string_view> headings;
  for (const Column& c : columns_) headings.push_back(c.heading);
  out << laid_out(headings, layout, fit, true) << '\n';
  for_each_row([&](const std::vector<std::string_view>& row) {
    out << laid_out(row, layout, fit, false) << '\n';
  });
}

}  // namespace tools
