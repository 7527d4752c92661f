#include "errors/alert_layout.h"

#include <gtest/gtest.h>

namespace errors {
namespace {

const std::string kNumempMessage =
    "Error BASE/1003  Variable does not exist: NUMEMP Arguments: ()";

TEST(AlertLayout, TheMissingVariableMessageOnAStandardConsole) {
  AlertLayout a = layout_alert(kNumempMessage, {"Quit", "Retry"}, 25, 80);
  ASSERT_EQ(a.lines.size(), 2u);
  EXPECT_EQ(a.lines[0], "Error BASE/1003  Variable does not exist: NUMEMP");
  EXPECT_EQ(a.lines[0].size(), 48u);
  EXPECT_EQ(a.lines[1], "Arguments: ()");
  EXPECT_EQ(a.top, 9);
  EXPECT_EQ(a.bottom, 14);
  EXPECT_EQ(a.left, 14);
  EXPECT_EQ(a.right, 65);
  ASSERT_EQ(a.line_starts.size(), 2u);
  EXPECT_EQ(a.line_starts[0].row, 10);
  EXPECT_EQ(a.line_starts[0].column, 16);
  EXPECT_EQ(a.line_starts[1].row, 11);
  EXPECT_EQ(a.line_starts[1].column, 34);
  ASSERT_EQ(a.button_starts.size(), 2u);
  EXPECT_EQ(a.button_starts[0].row, 13);
  EXPECT_EQ(a.button_starts[0].column, 32);
  EXPECT_EQ(a.button_starts[1].column, 40);
}

TEST(AlertLayout, LineFeedsSplitTheMessage) {
  AlertLayout a = layout_alert("Error DBFNTX/1001  Open error: firmas.dat Arguments: ()\n(DOS Error 4)",
                               {"Quit", "Retry", "Default"}, 25, 80);
  ASSERT_EQ(a.lines.size(), 2u);
  EXPECT_EQ(a.lines[1], "(DOS Error 4)");
}

TEST(AlertLayout, ShortOneLineMessagesGetRoomAround) {
  // 10 characters, W is 57: the box is 4 wider than the line needs.
  EXPECT_EQ(layout_alert("0123456789", {"Ok"}, 25, 80).text_width, 14);
  // 55 characters: only up to W.
  EXPECT_EQ(layout_alert(std::string(55, 'x'), {"Ok"}, 25, 80).text_width, 57);
}

TEST(AlertLayout, OverlongButtonRowsAreLaidOutAtTheMaximumWidth) {
  std::vector<std::string> choices(10, "Choice");  // 10 * 10 = 100 > 76
  AlertLayout a = layout_alert("x", choices, 25, 80);
  EXPECT_EQ(a.buttons_width, 76);
  EXPECT_EQ(a.text_width, 76);
  EXPECT_EQ(a.button_starts.back().column, a.left + 3 + 9 * 10);
}

TEST(AlertLayout, LinesWithoutSpacesBreakHardAtTheMaximum) {
  auto lines = wrap_alert_message(std::string(100, 'a'), 80);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].size(), 76u);
  EXPECT_EQ(lines[1].size(), 24u);
}

TEST(AlertLayout, LateBreakPointBetweenPreferredAndMaximumWidth) {
  // No space up to W (57), one at 60: the line breaks there once it passes M.
  std::string message = std::string(60, 'a') + " " + std::string(30, 'b');
  auto lines = wrap_alert_message(message, 80);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], std::string(60, 'a'));
  EXPECT_EQ(lines[1], std::string(30, 'b'));
}

// A space with exactly W (57) characters before it is still a break point
// within the preferred width; one a character later is not, and the line
// breaks at the earlier space.
TEST(AlertLayout, ASpaceAtThePreferredWidthIsTheBreak) {
  struct Case {
    std::size_t late_space;  // characters before the second space
    std::size_t first_line;
  };
  const Case cases[] = {{56, 56}, {57, 57}, {58, 10}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.late_space);
    std::string message = std::string(10, 'a') + " " + std::string(c.late_space - 11, 'b') +
                          " " + std::string(5, 'c');
    auto lines = wrap_alert_message(message, 80);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].size(), c.first_line);
    EXPECT_EQ(lines[0].size() + 1 + lines[1].size(), message.size());
  }
}

TEST(AlertLayout, MoreLinesThanTheConsoleHoldsAreCut) {
  AlertLayout a = layout_alert("1\n2\n3\n4\n5\n6\n7\n8", {"Ok"}, 10, 80);
  EXPECT_EQ(a.lines.size(), 6u);
  EXPECT_EQ(a.top, 0);
  EXPECT_EQ(a.bottom, 9);
  // A console of four rows or fewer has room for the frame and the buttons
  // only.
  for (const int rows : {4, 3}) {
    EXPECT_TRUE(layout_alert("1\n2", {"Ok"}, rows, 80).lines.empty()) << rows;
  }
}

TEST(AlertLayout, ALeadingSpaceIsNoBreakPoint) {
  auto lines = wrap_alert_message(" " + std::string(70, 'a'), 80);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].size(), 71u);
  // Only the message's first character: a line that a line feed starts
  // with a space breaks there.
  lines = wrap_alert_message("x\n " + std::string(70, 'a'), 80);
  EXPECT_EQ(lines, (std::vector<std::string>{"x", "", std::string(70, 'a')}));
}

// Quit, Retry, Default under the missing-variable message: the buttons'
// texts start at columns 28, 36 and 45 of row 13.
TEST(AlertStep, OneKeyMovesTheHighlightOrMakesTheChoice) {
  using platform::Key;
  using platform::KeyCode;
  const std::vector<std::string> choices{"Quit", "Retry", "Default"};
  const AlertLayout box = layout_alert(kNumempMessage, choices, 25, 80);
  auto key = [](KeyCode code) { return Key{code}; };
  auto letter = [](char c) { return Key{KeyCode::character, static_cast<std::uint8_t>(c)}; };
  auto click = [](int row, int column) { return Key{KeyCode::mouse_left, 0, row, column}; };
  struct Case {
    int current;
    Key key;
    int next;
    std::optional<int> chosen;
    bool ends_wait;
  };
  const Case cases[] = {
      {2, key(KeyCode::none), 2, 2, false},  // the time is up: the highlighted choice
      {2, key(KeyCode::enter), 2, 2, false},
      {3, key(KeyCode::space), 3, 3, false},
      {2, key(KeyCode::escape), 2, 0, false},
      {1, key(KeyCode::right), 2, std::nullopt, true},
      {3, key(KeyCode::tab), 1, std::nullopt, true},
      {1, key(KeyCode::left), 3, std::nullopt, true},
      {2, key(KeyCode::shift_tab), 1, std::nullopt, true},
      {1, letter('d'), 1, 3, false},
      {1, letter('R'), 1, 2, false},
      {1, letter('x'), 1, std::nullopt, false},
      {1, key(KeyCode::up), 1, std::nullopt, false},
      {1, click(13, 36), 1, 2, false},
      {1, click(13, 51), 1, 3, false},
      {1, click(13, 35), 1, std::nullopt, false},  // the blank before "Retry"
      {1, click(13, 52), 1, std::nullopt, false},  // the blank after "Default"
      {1, click(12, 36), 1, std::nullopt, false},  // the row above the buttons
  };
  for (const Case& c : cases) {
    AlertStep step = alert_step(c.current, c.key, box, choices);
    SCOPED_TRACE(::testing::Message() << "key " << static_cast<int>(c.key.code) << " at "
                                      << c.key.row << "," << c.key.column);
    EXPECT_EQ(step.current, c.next);
    EXPECT_EQ(step.chosen, c.chosen);
    EXPECT_EQ(step.ends_wait, c.ends_wait);
  }
}

}  // namespace
}  // namespace errors
