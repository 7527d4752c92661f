// Where the alert box goes: the message wrapped into lines, the box's
// rectangle, where each line and each button starts; and the choice loop's
// step, which reads a key against that layout.
//
// On a console of c columns the widest line is at most M = c - 4
// characters and the preferred width is W = 3 * M / 4.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/key_decoder.h"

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

// The first choice whose first letter is this character, without regard to
// case, counted from 1.
std::optional<int> choice_by_letter(const std::vector<std::string>& choices, std::uint8_t code);

// One step of the box's choice loop: the highlighted choice (from 1) and a
// key in; the highlight after the key, the choice it makes (0 for Esc;
// nothing while the loop goes on), and whether it ends the time limit.
struct AlertStep {
  int current = 1;
  std::optional<int> chosen;
  bool ends_wait = false;
};
AlertStep alert_step(int current, const platform::Key& key, const AlertLayout& box,
                     const std::vector<std::string>& choices);

}  // namespace errors
