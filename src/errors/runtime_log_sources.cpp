/*
 * Answers the log's screen queries from the console. Until the console has started they give 0, no
 * rows or false, and screen() is not touched, so an error during startup can still be logged.
 */
#include "errors/runtime_log_sources.h"

namespace errors {

int RuntimeLogSources::max_col() {
  return console_.started() ? console_.screen().max_col() : 0;
}

int RuntimeLogSources::max_row() {
  return console_.started() ? console_.screen().max_row() : 0;
}

std::vector<std::string> RuntimeLogSources::screen_rows() {
  std::vector<std::string> rows;
  if (!console_.started()) return rows;
  const console::Screen& screen = console_.screen();
  for (int row = 0; row < screen.rows(); ++row) rows.push_back(screen.row_text(row));
  return rows;
}

bool RuntimeLogSources::blink_mode() {
  return console_.started() && console_.screen().blink_mode();
}

}  // namespace errors
