// ConsoleOutput: sends text to every output that is switched on.
//
// The screen (CONSOLE setting, on by default), the alternate file
// (ALTERNATE setting and an open file), the extra file (when open) and the
// printer file (PRINTER setting and an open file). Writes to the three
// files never fail the caller and leave errno as it was, so a file error
// being reported is not overwritten by output on the way.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "console/screen.h"
#include "core/settings.h"
#include "core/value.h"

namespace console {

class ConsoleOutput {
 public:
  ConsoleOutput(core::Settings& settings, Screen& screen) : settings_(settings), screen_(screen) {}

  void console_output(std::string_view bytes);
  // CR LF first (always this pair), the printer's new line with its
  // margin, then the values as print_text shows them.
  void print_line(const std::vector<core::Value>& values = {});
  // The display texts of the values with one blank between two of them.
  void print_text(const std::vector<core::Value>& values);

  std::uint16_t printer_row() const { return printer_row_; }
  std::uint16_t printer_column() const { return printer_column_; }
  void reset_printer_position();

 private:
  bool printer_on() const;

  core::Settings& settings_;
  Screen& screen_;
  std::uint16_t printer_row_ = 0;
  std::uint16_t printer_column_ = 0;
};

}  // namespace console
