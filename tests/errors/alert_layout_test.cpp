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

TEST(AlertLayout, MoreLinesThanTheConsoleHoldsAreCut) {
  AlertLayout a = layout_alert("1\n2\n3\n4\n5\n6\n7\n8", {"Ok"}, 10, 80);
  EXPECT_EQ(a.lines.size(), 6u);
  EXPECT_EQ(a.top, 0);
  EXPECT_EQ(a.bottom, 9);
}

TEST(AlertLayout, ALeadingSpaceIsNoBreakPoint) {
  auto lines = wrap_alert_message(" " + std::string(70, 'a'), 80);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].size(), 71u);
}

}  // namespace
}  // namespace errors
