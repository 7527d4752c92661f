// Where the alert box goes: the message wrapped into lines, the box's
// rectangle, where each line and each button starts.
//
// On a console of c columns the widest line is at most M = c - 4
// characters and the preferred width is W = 3 * M / 4.
#pragma once

#include <string>
#include <vector>

namespace errors {

struct AlertLayout {
  std::vector<std::string> lines;  // the lines shown (at most rows - 4)
  int text_width = 0;              // L: the width of the text area
  int buttons_width = 0;           // B
  int top = 0, left = 0, bottom = 0, right = 0;
  struct Place {
    int row;
    int column;
  };
  std::vector<Place> line_starts;   // one per shown line
  std::vector<Place> button_starts; // one per choice: the blank before its text
};

// Wraps a message (line feeds start new lines) for a console `columns` wide.
std::vector<std::string> wrap_alert_message(const std::string& message, int columns);

AlertLayout layout_alert(const std::string& message, const std::vector<std::string>& choices,
                         int rows, int columns);

}  // namespace errors
