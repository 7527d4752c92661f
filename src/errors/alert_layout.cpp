/*
 * Works out where an alert goes and what a key does to it, by arithmetic alone and without
 * touching the screen. The message is wrapped into lines, the box is sized to the longest line or
 * the button row and centred, and each line and button gets its start cell. The same layout later
 * serves to tell which button a click landed on, so drawing and clicking agree as long as both use
 * one layout. Keys are handled without stored state: the highlight goes in and a new step comes
 * out.
 */
#include "errors/alert_layout.h"

#include <algorithm>

#include "platform/ascii_case.h"

namespace errors {
namespace {

// The 4 columns are the two frame sides and a blank inside each.
int max_line_width(int columns) { return columns - 4; }
// For 80 columns the widest line is 76 and the preferred one 57. At 5 columns the division gives
// 0, which is raised to 1.
int preferred_width(int columns) { return std::max(1, 3 * max_line_width(columns) / 4); }

// Builds the lines one character at a time, remembering where a line may
// break: the last space while the line is at most W long, else the first
// space between W and M.
class LineWrapper {
 public:
  LineWrapper(int w, int m) : w_(w), m_(m) {}

  void feed(const std::string& message) {
    for (std::size_t i = 0; i < message.size(); ++i) {
      char ch = message[i];
      if (ch == '\n') {
        end_line_at_feed();
        continue;
      }
      // Noted before the character is added, so that length() is the index of the space itself.
      note_break_point(ch, i == 0);
      line_ += ch;
      break_if_needed();
    }
    // The last line is added even when empty: an empty message still gives one line, and "a\n"
    // gives two.
    lines_.push_back(line_);
  }

  std::vector<std::string> take() { return std::move(lines_); }

 private:
  int length() const { return static_cast<int>(line_.size()); }

  void end_line_at_feed() {
    lines_.push_back(length() > m_ ? std::string() : line_);
    reset(std::string());
  }

  void note_break_point(char ch, bool first_of_message) {
    // A space that opens the message is no break place; splitting there would put an empty line
    // first.
    if (ch != ' ' || first_of_message) return;
    // Up to W each space replaces the one before, beyond it only the first is kept. A space at
    // index W still counts, which lets a line be exactly W long.
    if (length() <= w_) {
      last_break_ = length();
    } else if (length() <= m_ && late_break_ < 0) {
      late_break_ = length();
    }
  }

  void break_if_needed() {
    // At 80 columns a word that crosses column 57 moves down whole if a space came before it.
    // Otherwise the line grows to 77 characters before it is cut, at a late space if there is one.
    if (length() > w_ && last_break_ >= 0) {
      split_at_space(last_break_);
    } else if (length() > m_) {
      if (late_break_ >= 0) {
        split_at_space(late_break_);
      } else {
        // With no space at all the line is cut at M and its last character opens the next: 100
        // letters become 76 and 24.
        std::string rest = line_.substr(line_.size() - 1);
        line_.pop_back();
        lines_.push_back(line_);
        reset(rest);
      }
    }
  }

  // Ends the line at the space at `at`; what follows starts the next line.
  void split_at_space(int at) {
    // The space itself is dropped.
    std::string rest = line_.substr(static_cast<std::size_t>(at) + 1);
    lines_.push_back(line_.substr(0, static_cast<std::size_t>(at)));
    reset(rest);
  }

  void reset(std::string start) {
    line_ = std::move(start);
    // Break places are indexes into the old line and mean nothing in the new one.
    last_break_ = -1;
    late_break_ = -1;
  }

  int w_;
  int m_;
  std::string line_;
  int last_break_ = -1;
  int late_break_ = -1;
  std::vector<std::string> lines_;
};

}  // namespace

std::vector<std::string> wrap_alert_message(const std::string& message, int columns) {
  LineWrapper wrapper(preferred_width(columns), max_line_width(columns));
  wrapper.feed(message);
  return wrapper.take();
}

AlertLayout layout_alert(const std::string& message, const std::vector<std::string>& choices,
                         int rows, int columns) {
  const int m = max_line_width(columns);
  const int w = preferred_width(columns);
  AlertLayout layout;
  layout.lines = wrap_alert_message(message, columns);

  int longest = 0;
  for (const std::string& line : layout.lines) {
    longest = std::max(longest, static_cast<int>(line.size()));
  }
  int count = static_cast<int>(layout.lines.size());
  // A single short line gets up to 4 columns of air, but never past W: "Done" makes the width 8.
  if (count == 1 && longest < w) longest += std::min(4, w - longest);

  int buttons = 0;
  // Two of the 4 are the blanks drawn around the text, two the gap to the next button.
  for (const std::string& choice : choices) buttons += static_cast<int>(choice.size()) + 4;
  buttons = std::min(buttons, m);
  longest = std::max(longest, buttons);
  // Lines that do not fit are dropped from the end; 25 rows show at most 21.
  if (rows < count + 4) count = rows - 4;
  layout.lines.resize(static_cast<std::size_t>(std::max(count, 0)));

  layout.text_width = longest;
  layout.buttons_width = buttons;
  // For "Done" and "Ok" on 25 by 80 the width is 8, so top is 10, left 34, bottom 14 and right 45.
  layout.top = (rows - count - 4) / 2;
  layout.left = (columns - longest - 4) / 2;
  layout.bottom = layout.top + count + 3;
  layout.right = layout.left + longest + 3;

  for (int i = 0; i < count; ++i) {
    int row = layout.top + 1 + i;
    if (row >= layout.bottom - 1) break;
    int length = std::min(static_cast<int>(layout.lines[static_cast<std::size_t>(i)].size()), longest);
    // An odd spare column goes to the left of the line.
    layout.line_starts.push_back({row, layout.left + 2 + (longest - length + 1) / 2});
  }
  // The sum in buttons includes a gap after the last button that is never drawn. Starting at 3 and
  // not 2 splits it between both sides: "Ok" starts at column 38 with its blank.
  int column = layout.left + (longest - buttons) / 2 + 3;
  for (const std::string& choice : choices) {
    layout.button_starts.push_back({layout.bottom - 1, column});
    column += static_cast<int>(choice.size()) + 4;
  }
  return layout;
}

std::optional<int> choice_by_letter(const std::vector<std::string>& choices, std::uint8_t code) {
  for (std::size_t i = 0; i < choices.size(); ++i) {
    // The first match wins, so with "Save" and "Skip" the letter s takes Save. Choices must not be
    // empty.
    if (platform::ascii_upper(choices[i][0]) == platform::ascii_upper(static_cast<char>(code)))
      return static_cast<int>(i) + 1;
  }
  return std::nullopt;
}

namespace {

// The button under a click, from 1: the click lands on a choice's text
// (not on the blanks around it) in the buttons' row.
std::optional<int> clicked_choice(const platform::Key& key, const AlertLayout& box,
                                  const std::vector<std::string>& choices) {
  if (key.row != box.bottom - 1) return std::nullopt;
  for (std::size_t i = 0; i < choices.size(); ++i) {
    // Skips the blank that draw_buttons puts before the text.
    int start = box.button_starts[i].column + 1;
    int length = static_cast<int>(choices[i].size());
    if (key.column >= start && key.column < start + length) return static_cast<int>(i) + 1;
  }
  return std::nullopt;
}

}  // namespace

AlertStep alert_step(int current, const platform::Key& key, const AlertLayout& box,
                     const std::vector<std::string>& choices) {
  using platform::KeyCode;
  const int last = static_cast<int>(choices.size());
  switch (key.code) {
    case KeyCode::escape: return {current, 0};
    case KeyCode::enter:
    case KeyCode::space:
    // No key within the limit takes the highlighted choice, like Enter.
    case KeyCode::none: return {current, current};
    case KeyCode::left:
    // The highlight wraps around at both ends, and moving it ends the time limit.
    case KeyCode::shift_tab: return {current == 1 ? last : current - 1, std::nullopt, true};
    case KeyCode::right:
    case KeyCode::tab: return {current == last ? 1 : current + 1, std::nullopt, true};
    // A click beside the choices gives no choice, and the question goes on.
    case KeyCode::mouse_left: return {current, clicked_choice(key, box, choices)};
    case KeyCode::character: return {current, choice_by_letter(choices, key.character)};
    default: return {current, std::nullopt};
  }
}

}  // namespace errors
