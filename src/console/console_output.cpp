/*
 * Hands each piece of text to the outputs whose settings and files allow it. print_line and
 * print_text build on console_output, which also counts the printer's column; print_line alone
 * advances the printer's row and writes its margin.
 */
#include "console/console_output.h"

#include <algorithm>
#include <cerrno>
#include <string>

#include "values/value_text.h"

namespace console {
namespace {

constexpr std::string_view kNewLine = "\r\n";
constexpr std::string_view kBetweenValues = " ";
constexpr std::int64_t kLargestMargin = 0xFFFF;

// Output to a file that keeps errno as it was before.
void write_keeping_errno(core::OutputFile& file, std::string_view bytes) {
  int saved = errno;
  file.write(bytes.data(), bytes.size());
  errno = saved;
}

}  // namespace

bool ConsoleOutput::printer_on() const {
  return settings_.logical(core::setting::printer) && settings_.printer_file().is_open();
}

void ConsoleOutput::console_output(std::string_view bytes) {
  if (settings_.logical(core::setting::console)) screen_.write_console(bytes);
  if (settings_.logical(core::setting::alternate) && settings_.alternate_file().is_open()) {
    write_keeping_errno(settings_.alternate_file(), bytes);
  }
  if (settings_.extra_file().is_open()) write_keeping_errno(settings_.extra_file(), bytes);
  if (printer_on()) {
    write_keeping_errno(settings_.printer_file(), bytes);
    // Each byte counts as one column, CR and LF too. Past 65535 the count wraps: 65530 plus 10
    // bytes gives 4.
    printer_column_ = static_cast<std::uint16_t>(printer_column_ + bytes.size());
  }
}

void ConsoleOutput::print_line(const std::vector<core::Value>& values) {
  console_output(kNewLine);
  if (printer_on()) {
    // The column is set after the CR LF, whose two bytes console_output has just counted. With a
    // margin of 5 the printer file alone gets five blanks and the column is 5; printing "ab" then
    // makes it 7. A negative margin counts as 0.
    auto margin = std::clamp<std::int64_t>(settings_.number(core::setting::margin), 0,
                                           kLargestMargin);
    ++printer_row_;
    printer_column_ = static_cast<std::uint16_t>(margin);
    write_keeping_errno(settings_.printer_file(),
                        std::string(static_cast<std::size_t>(margin), ' '));
  }
  print_text(values);
}

void ConsoleOutput::print_text(const std::vector<core::Value>& values) {
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (i > 0) console_output(kBetweenValues);
    console_output(values::display_text(values[i], settings_));
  }
}

void ConsoleOutput::reset_printer_position() {
  printer_row_ = 0;
  printer_column_ = 0;
}

}  // namespace console
