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

AlignedTable::AlignedTable(std::vector<Column> columns, TextForm form)
    : columns_(std::move(columns)), form_(form) {
  platform::OpenResult scratch = platform::create_scratch_file();
  if (!scratch.ok()) fail_with_rows("make", scratch.os_error);
  rows_ = std::move(scratch.file);
  for (std::size_t i = 0; i < columns_.size(); ++i) {
    widths_.push_back(0);
    measure(columns_[i].heading, i);
  }
}

void AlignedTable::measure(const std::string& cell, std::size_t column) {
  widths_[column] = std::max(widths_[column], shown_columns(cell, form_));
}

void AlignedTable::add_row(const std::vector<std::string>& cells) {
  std::string line;
  for (std::size_t i = 0; i < cells.size(); ++i) {
    bool runs_on = cells.size() < columns_.size() && i + 1 == cells.size();
    if (!runs_on) measure(cells[i], i);
    if (i > 0) line += kCellEnd;
    line += cells[i];
  }
  line += kRowEnd;
  const platform::IoResult written = rows_.write(line);
  if (written.bytes != line.size()) {
    fail_with_rows("write", written.os_error != 0 ? written.os_error : platform::kDeviceError);
  }
}

// The widest columns give up one column at a time, in turn, until the
// lines fit: first down to their headings, so that the long texts are cut
// before the headings are, then down to four columns (or what a column
// holds, when less). A number gives up none.
std::vector<std::size_t> AlignedTable::fitted_widths(std::size_t width) const {
  constexpr std::size_t kNarrowest = 4;
  std::vector<std::size_t> widths = widths_;
  std::size_t total = (widths.size() - 1) * kGap.size();
  for (std::size_t w : widths) total += w;
  std::vector<std::size_t> floors;
  for (const Column& c : columns_) floors.push_back(shown_columns(c.heading, form_));
  for (const bool headings_kept : {true, false}) {
    while (total > width) {
      std::size_t widest = widths.size();
      for (std::size_t i = 0; i < widths.size(); ++i) {
        const std::size_t floor = std::min(headings_kept ? floors[i] : kNarrowest, widths_[i]);
        if (columns_[i].number || widths[i] <= floor) continue;
        if (widest == widths.size() || widths[i] > widths[widest]) widest = i;
      }
      if (widest == widths.size()) break;
      --widths[widest];
      --total;
    }
  }
  return widths;
}

std::string AlignedTable::laid_out(std::vector<std::string> cells,
                                   const std::vector<std::size_t>& widths,
                                   const std::optional<Fit>& fit) const {
  std::string line;
  for (std::size_t i = 0; i < cells.size(); ++i) {
    bool last = i + 1 == cells.size();
    bool runs_on = last && cells.size() < columns_.size();
    if (i > 0) line += kGap;
    if (fit && (runs_on || !columns_[i].number)) {
      // A cell that runs on takes what is left of the line.
      const std::size_t used = shown_columns(line, form_);
      const std::size_t room = !runs_on ? widths[i] : fit->width > used ? fit->width - used : 0;
      cells[i] = cut_to_columns(cells[i], room, form_, fit->mark);
    }
    std::size_t width = shown_columns(cells[i], form_);
    std::size_t blanks = runs_on ? 0 : widths[i] - std::min(widths[i], width);
    if (columns_[i].number) line.append(blanks, ' ');
    line += cells[i];
    if (!columns_[i].number && !last) line.append(blanks, ' ');
  }
  // Empty cells at the end leave no blanks behind.
  while (!line.empty() && line.back() == ' ') line.pop_back();
  return line;
}

void AlignedTable::write(std::ostream& out, const std::optional<Fit>& fit) {
  const std::vector<std::size_t> widths = fit ? fitted_widths(fit->width) : widths_;
  std::vector<std::string> headings;
  for (const Column& c : columns_) headings.push_back(c.heading);
  out << laid_out(headings, widths, fit) << '\n';
  read_lines(rows_, [&](const std::string& line) {
    out << laid_out(cells_of(line), widths, fit) << '\n';
  });
}

}  // namespace tools
