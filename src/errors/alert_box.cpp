/*
 * Asks the user a question and returns the number of the choice taken. The message, choices and
 * colours are first turned into plain texts and colour bytes, then a loop asks in a framed box
 * when one fits and on a plain line otherwise. Both ways of asking come back without an answer
 * when a change of window size calls for a new start, and the loop then picks the form again.
 * While the box is up, a guard object holds what it covers and puts it back before the next round
 * or the return.
 */
#include "errors/alert_box.h"

#include <algorithm>
#include <chrono>

#include "console/colour.h"
#include "errors/alert_layout.h"
#include "values/dates.h"
#include "values/number_text.h"

namespace errors {
namespace {

using platform::Key;
using platform::KeyCode;

constexpr std::uint8_t kDefaultBoxColour = 0x4F;     // "W+/R"
constexpr std::uint8_t kDefaultChoiceColour = 0x1F;  // "W+/B"
constexpr const char* kSingleFrame = "\xDA\xC4\xBF\xB3\xD9\xC4\xC0\xB3";
// The layout needs 4 rows and 4 columns besides the message, so 5 by 5 leaves one line of one
// character.
constexpr int kSmallestBox = 5;

std::string replaced(std::string text, char from, char to) {
  for (char& c : text) {
    if (c == from) c = to;
  }
  return text;
}

std::string trimmed_left(const std::string& text) {
  auto first = text.find_first_not_of(' ');
  return first == std::string::npos ? std::string() : text.substr(first);
}

std::string joined_text_items(const core::ValueList& items) {
  std::string out;
  bool first = true;
  for (const core::Value& item : items) {
    if (!item.is_text()) continue;
    // A flag is used and not out.empty(), so that an empty first item still gets its line: "" and
    // "a" give "\na". Items that are not text leave no line at all.
    if (!first) out += '\n';
    out += item.as_text();
    first = false;
  }
  return out;
}

// The choice colour from a box colour text without ",": its halves around
// "/" exchanged, with every "+" and "*" removed.
std::uint8_t exchanged_colour(const std::string& text) {
  auto slash = text.find('/');
  if (slash == std::string::npos) return kDefaultChoiceColour;
  // "W+/R" turns into "R/W+" here and into "R/W" once the marks are gone.
  std::string swapped = text.substr(slash + 1) + "/" + text.substr(0, slash);
  std::string plain;
  for (char c : swapped) {
    if (c != '+' && c != '*') plain += c;
  }
  return console::colour_from_text(plain);
}

// The wait for a key: a number of seconds, fractions kept; nothing (no
// limit) for 0, a negative number or anything that is not a number.
std::optional<std::chrono::milliseconds> wait_for(const core::Value& delay) {
  if (!delay.is_number()) return std::nullopt;
  double milliseconds = delay.as_double() * 1000.0;
  // Written as a negation so that NaN also ends up without a limit. So does anything under a
  // millisecond, which the cast would cut to 0.
  if (!(milliseconds >= 1.0)) return std::nullopt;
  // A year in milliseconds. The cap keeps the cast in range even for an infinite delay; 2.5
  // seconds simply gives 2500.
  constexpr double kLongestWait = 86'400'000.0 * 365;
  return std::chrono::milliseconds(
      static_cast<std::int64_t>(std::min(milliseconds, kLongestWait)));
}

}  // namespace

std::string alert_message_text(const core::Value& message, const core::Settings& settings) {
  using core::ValueKind;
  switch (message.kind()) {
    case ValueKind::text:
    // The line feed is what the layout breaks lines at, so "Saved;Go on?" shows as two lines.
    // Semicolons inside array items are left alone.
    case ValueKind::memo: return replaced(message.as_text(), ';', '\n');
    case ValueKind::array: return joined_text_items(message.items());
    case ValueKind::integer:
    case ValueKind::long_int:
    case ValueKind::decimal: return trimmed_left(values::format_number(settings, message));
    case ValueKind::date:
    case ValueKind::timestamp: return values::date_to_text(message, settings);
    case ValueKind::logical: return message.as_logical() ? ".T." : ".F.";
    case ValueKind::object: return message.class_name() + " Object";
    case ValueKind::block: return "{||...}";
    // Nil, and also hashes and pointers.
    default: return "NIL";
  }
}

std::vector<std::string> alert_choices(const core::Value& choices) {
  std::vector<std::string> out;
  if (choices.is_array()) {
    for (const core::Value& item : choices.items()) {
      // Empty texts must go, because choice_by_letter reads the first character of each choice.
      // Numbering counts what is left: in "Yes", "", "No" the last is choice 2.
      if (item.is_text() && !item.as_text().empty()) out.push_back(item.as_text());
    }
  }
  // At least one choice exists from here on; Enter and the wrap-around of the highlight rely on
  // it.
  if (out.empty()) out.push_back("Ok");
  return out;
}

std::pair<std::uint8_t, std::uint8_t> alert_colours(const core::Value& colour) {
  std::uint8_t box = kDefaultBoxColour;
  std::uint8_t choice = kDefaultChoiceColour;
  if (colour.is_text() && !colour.as_text().empty()) {
    const std::string& text = colour.as_text();
    auto comma = text.find(',');
    if (comma != std::string::npos) {
      box = console::colour_from_text(text.substr(0, comma));
      choice = console::colour_from_text(text.substr(comma + 1));
    } else {
      box = console::colour_from_text(text);
      choice = exchanged_colour(text);
    }
  }
  // A result of 0 counts as no colour, and each of the two falls back separately.
  if (box == 0) box = kDefaultBoxColour;
  if (choice == 0) choice = kDefaultChoiceColour;
  return {box, choice};
}

bool Alert::switched_off() {
  // Without a lookup function alerts are on.
  if (!noalert_) noalert_ = noalert_lookup_ ? noalert_lookup_() : false;
  return *noalert_;
}

std::optional<int> Alert::show_alert(const std::optional<core::Value>& message,
                                     const core::Value& choices, const core::Value& colour,
                                     const core::Value& delay) {
  if (switched_off() || !message) return std::nullopt;
  std::string text = alert_message_text(*message, settings_);
  std::vector<std::string> buttons = alert_choices(choices);
  auto [box, highlight] = alert_colours(colour);
  // Without colours the highlight shows the other way from the box.
  if (!console_.colours()) highlight = console::apart_from_without_colour(box);
  const Question question{text, buttons, box, highlight};
  // This one limit serves all rounds. The box gets it by reference, so once a key has ended it, it
  // stays ended after a resize.
  auto wait = wait_for(delay);
  // A window that changes size while the alert waits gets it laid out
  // again, as if asked at that size, the highlight where it was.
  int current = 1;
  for (;;) {
    if (!box_fits()) {
      // The test is whether there is an answer, not whether it is nonzero: the 0 for Esc is
      // returned too. No answer means the box fits now.
      if (auto chosen = ask_on_a_line(question, wait)) return chosen;
      continue;
    }
    const Asked asked = ask_in_box(question, current, wait);
    if (asked.chosen) return asked.chosen;
    current = asked.current;
  }
}

namespace {

// Puts back everything the box changes, on every way out: the cells under
// the box, the cursor and its shape, and the batching depth.
class BoxRestore {
 public:
  // Must be made before the first drawing, while the cells are still the old ones. The batching
  // depth is read in the initializer list, ahead of begin_display, so that it is the caller's own
  // depth.
  BoxRestore(console::Screen& screen, const AlertLayout& box)
      : screen_(screen),
        box_(box),
        batching_(screen.display_count()),
        cursor_row_(screen.cursor_row()),
        cursor_col_(screen.cursor_col()),
        shape_(static_cast<int>(screen.cursor_shape())) {
    if (batching_ == 0) screen.begin_display();
    screen.set_cursor_shape(0);
    saved_ = screen.save_rect(box.top, box.left, box.bottom, box.right);
  }
  ~BoxRestore() {
    if (saved_) screen_.restore_rect(box_.top, box_.left, box_.bottom, box_.right, *saved_);
    screen_.set_cursor(cursor_row_, cursor_col_);
    screen_.set_cursor_shape(shape_);
    // The old picture is flushed before batching is taken up again; draw_buttons had brought the
    // depth down to 0 for the wait.
    screen_.flush();
    while (screen_.display_count() < batching_) screen_.begin_display();
  }
  // A copy would restore the screen a second time.
  BoxRestore(const BoxRestore&) = delete;
  BoxRestore& operator=(const BoxRestore&) = delete;

 private:
  console::Screen& screen_;
  // Only a reference, so the layout has to outlive the guard. In ask_in_box it is declared first
  // and therefore destroyed last.
  const AlertLayout& box_;
  unsigned batching_;
  int cursor_row_;
  int cursor_col_;
  int shape_;
  std::optional<std::string> saved_;
};

// The frame, the message lines on the box colour.
void draw_box(console::Screen& screen, const AlertLayout& box, std::uint8_t box_colour) {
  screen.draw_box(box.top, box.left, box.bottom, box.right, kSingleFrame, box_colour);
  // Only the inside is filled: with left 10 and right 20 that is 9 cells from column 11.
  for (int row = box.top + 1; row < box.bottom; ++row) {
    screen.fill_cells(row, box.left + 1, box_colour, ' ', box.right - box.left - 1);
  }
  for (std::size_t i = 0; i < box.line_starts.size(); ++i) {
    std::string line = box.lines[i].substr(0, static_cast<std::size_t>(box.text_width));
    screen.put_text(box.line_starts[i].row, box.line_starts[i].column, box_colour, line);
  }
}

// The question on a line: the message, each line feed a line end, then
// the choices in brackets.
std::string question_line(const std::string& message, const std::vector<std::string>& choices) {
  std::string line;
  for (char c : message) {
    if (c == '\n') {
      line += "\r\n";
    } else {
      line += c;
    }
  }
  // "Save?" with Yes and No reads "Save? (Yes, No) ".
  line += " (";
  for (std::size_t i = 0; i < choices.size(); ++i) {
    if (i > 0) line += ", ";
    line += choices[i];
  }
  return line + ") ";
}

// The button row with `current` highlighted, shown at once (batching
// ended for the wait on the key).
void draw_buttons(console::Screen& screen, const AlertLayout& box,
                  const std::vector<std::string>& choices, int current,
                  std::uint8_t box_colour, std::uint8_t choice_colour) {
  // Batching lets the row appear in one go. The loop after it ends every level, the caller's
  // included, and BoxRestore brings those back.
  screen.begin_display();
  for (std::size_t i = 0; i < choices.size(); ++i) {
    const auto& place = box.button_starts[i];
    // Choices count from 1, the vector from 0.
    bool highlighted = static_cast<int>(i) + 1 == current;
    screen.put_text(place.row, place.column, highlighted ? choice_colour : box_colour,
                    " " + choices[i] + " ");
  }
  while (screen.display_count() > 0) screen.end_display();
  screen.flush();
}

}  // namespace

bool Alert::box_fits() const {
  const console::Screen& screen = console_.screen();
  // The size is read at each call, so the answer can change between rounds.
  return console_.full_screen() && screen.rows() >= kSmallestBox &&
         screen.columns() >= kSmallestBox;
}

Alert::Asked Alert::ask_in_box(const Question& question, int current,
                               std::optional<std::chrono::milliseconds>& wait) {
  console::Screen& screen = console_.screen();
  AlertLayout box =
      layout_alert(question.message, question.choices, screen.rows(), screen.columns());
  // The order matters: the guard needs the layout's corners, and the drawing must come after the
  // guard has saved the cells.
  BoxRestore restore(screen, box);
  draw_box(screen, box, question.box_colour);
  AlertStep step{current, std::nullopt, false};
  while (!step.chosen) {
    draw_buttons(screen, box, question.choices, step.current, question.box_colour,
                 question.choice_colour);
    const Key key = console_.read_key(wait);
    // The layout belongs to the old size, so the box is not redrawn here. Returning runs the
    // guard, and show_alert asks again with the same highlight.
    if (key.code == KeyCode::resized) return {std::nullopt, step.current};
    step = alert_step(step.current, key, box, question.choices);
    // The reset reaches the caller's limit, so this and later rounds wait for a key without end.
    if (step.ends_wait) wait.reset();
  }
  return {step.chosen, step.current};
}

std::optional<int> Alert::ask_on_a_line(const Question& question,
                                        std::optional<std::chrono::milliseconds> wait) {
  console_.ask(question_line(question.message, question.choices));
  const std::optional<int> chosen = answer_on_a_line(question.choices, wait);
  // Asked apart from the output, the question's line ends where it was
  // asked; the output goes on where it stood.
  if (console_.asks_apart()) console_.ask("\r\n");
  return chosen;
}

std::optional<int> Alert::answer_on_a_line(const std::vector<std::string>& choices,
                                           std::optional<std::chrono::milliseconds> wait) {
  while (true) {
    Key key = console_.read_key(wait);
    // No key at all takes the first choice, just as alert_step takes the highlighted one.
    if (key.code == KeyCode::none) return 1;
    if (key.code == KeyCode::escape) return 0;
    // As in the box, whose highlight is on the first choice here.
    if (key.code == KeyCode::enter || key.code == KeyCode::space) return 1;
    // While the box still does not fit, a resize does not end the question.
    if (key.code == KeyCode::resized && box_fits()) return std::nullopt;
    auto code = key.character_code();
    if (!code) continue;
    if (auto k = choice_by_letter(choices, *code)) {
      // Echoes the letter as typed. Enter, space and Esc answer without an echo.
      console_.ask(std::string(1, static_cast<char>(*code)));
      return *k;
    }
  }
}

}  // namespace errors
