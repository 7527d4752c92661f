/*
 * Exercises the screen model on an in-memory driver, checking both the cells the model holds and
 * the spans it sends. Operations change cells and then flush, unless a display batch is open; a
 * flush compares the cells with what the console last showed and sends the differing part of each
 * row. Because the first flush draws the whole screen, tests that count spans clear them first.
 * Small screens keep the wrapping, scrolling and clipping cases readable as rows of text.
 */
#include "console/screen.h"

#include <gtest/gtest.h>

#include "console/memory_driver.h"

namespace console {
namespace {

// A started screen on an in-memory console, with the spans of the start's
// first flush already taken away.
struct StartedScreen {
  // The screen works on this driver by reference, so the driver is declared first and outlives it.
  MemoryDriver driver;
  Screen screen;
  explicit StartedScreen(ScreenSize size = {25, 80}) : driver(size) {
    driver.start();
    screen.start(driver, "W/N,N/W,N/N,N/N,N/W");
    driver.clear_spans();
  }
  std::vector<std::string> rows() const {
    std::vector<std::string> out;
    for (int r = 0; r < screen.rows(); ++r) out.push_back(screen.row_text(r));
    return out;
  }
};

// Rows padded with blanks to the screen's width.
std::vector<std::string> padded(std::vector<std::string> rows, std::size_t width) {
  // Resizing also cuts, so an expected row longer than the width would lose its end without
  // notice.
  for (auto& row : rows) row.resize(width, ' ');
  return rows;
}

TEST(Screen, WriteConsoleControlsWrappingAndScrolling) {
  struct Case {
    const char* name;
    int row, column;
    std::string bytes;
    std::vector<std::string> rows;  // 4 rows of 8 columns
    int cursor_row, cursor_col, bells;
  };
  // The cursor is first brought inside the screen, then each byte acts in turn. Starting at 10,20
  // on 4 by 8 cells, x lands at 3,7; the wrap past the last column scrolls, so x ends in row 2 and
  // the cursor at 3,0. A backspace after a full row goes back from 1,0 to 0,7 and blanks that
  // cell, but in row 0, column 0 it does nothing.
  const Case cases[] = {
      {"plain text", 0, 0, "abc", {"abc", "", "", ""}, 0, 3, 0},
      {"wrap at the last column", 0, 0, "abcdefghij", {"abcdefgh", "ij", "", ""}, 1, 2, 0},
      {"a full row wraps the cursor", 0, 0, "abcdefgh", {"abcdefgh", "", "", ""}, 1, 0, 0},
      {"CR LF at the bottom scrolls", 0, 0, "0\r\n1\r\n2\r\n3\r\n", {"1", "2", "3", ""}, 3, 0, 0},
      {"text after scrolling", 0, 0, "0\r\n1\r\n2\r\n3\r\n4", {"1", "2", "3", "4"}, 3, 1, 0},
      {"wrap on the last row scrolls", 3, 4, "abcdef", {"", "", "    abcd", "ef"}, 3, 2, 0},
      {"lone CR returns to column 0", 1, 0, "abcd\rxy", {"", "xycd", "", ""}, 1, 2, 0},
      {"lone LF goes to column 0 below", 0, 0, "ab\ncd", {"ab", "cd", "", ""}, 1, 2, 0},
      {"BS at column 0 of row 0", 0, 0, "\bab", {"ab", "", "", ""}, 0, 2, 0},
      {"BS at column 0 of row 1", 0, 0, "abcdefgh\b", {"abcdefg", "", "", ""}, 0, 7, 0},
      {"BS inside a run blanks its last byte", 0, 0, "abc\bd", {"abd", "", "", ""}, 0, 3, 0},
      {"BS after a CR", 0, 0, "abc\r\b", {"abc", "", "", ""}, 0, 0, 0},
      {"BEL sounds and prints nothing", 0, 0, "a\x07" "b", {"ab", "", "", ""}, 0, 2, 1},
      {"cursor beyond the screen comes back first", 10, 20, "x", {"", "", "       x", ""}, 3, 0, 0},
      {"negative cursor comes back to the top left", -2, -5, "x", {"x", "", "", ""}, 0, 1, 0},
      {"bytes that are not controls land in cells", 0, 0, "\t\x1b\xC6", {"\t\x1b\xC6", "", "", ""}, 0, 3, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StartedScreen s({4, 8});
    s.screen.set_cursor(c.row, c.column);
    ASSERT_TRUE(s.screen.write_console(c.bytes));
    // Rows are compared at full width, so a stray character beyond the expected text fails the
    // case too.
    EXPECT_EQ(s.rows(), padded(c.rows, 8));
    EXPECT_EQ(s.screen.cursor_row(), c.cursor_row);
    EXPECT_EQ(s.screen.cursor_col(), c.cursor_col);
    EXPECT_EQ(s.driver.bells(), c.bells);
  }
}

TEST(Screen, ScrolledInRowsAreBlankInTheStandardColour) {
  MemoryDriver driver({3, 4});
  driver.start();
  Screen screen;
  screen.start(driver, "GR+/B");
  // A colour other than the standard one shows which cells moved: they take 0x4F along, and the
  // row that appears below them gets 0x1E.
  screen.put_text(2, 0, 0x4F, "abcd");
  screen.set_cursor(2, 0);
  screen.write_console("\r\n");
  EXPECT_EQ(screen.row_text(1), "abcd");
  EXPECT_EQ(screen.cell(1, 0).colour, 0x4F);
  EXPECT_EQ(screen.row_text(2), "    ");
  EXPECT_EQ(screen.cell(2, 3).colour, 0x1E);
}

TEST(Screen, WriteConsoleWritesRunsOfAtMost512Bytes) {
  StartedScreen s({2, 600});
  s.screen.write_console(std::string(600, 'x'));
  // The 600 bytes go out as runs of 512 and 88, each flushed by itself although both lie in one
  // row.
  ASSERT_EQ(s.driver.spans().size(), 2u);
  EXPECT_EQ(s.driver.spans()[0].column, 0);
  EXPECT_EQ(s.driver.spans()[0].characters.size(), 512u);
  EXPECT_EQ(s.driver.spans()[1].column, 512);
  EXPECT_EQ(s.driver.spans()[1].characters.size(), 88u);
}

TEST(Screen, FlushSendsOnlyTheChangedSpanOfEachRow) {
  MemoryDriver driver({25, 80});
  driver.start();
  Screen screen;
  screen.start(driver, "W/N");
  // The console's contents are unknown at start: every row is drawn.
  EXPECT_EQ(driver.spans().size(), 25u);
  driver.clear_spans();

  screen.write_at(2, 10, "hello");
  ASSERT_EQ(driver.spans().size(), 1u);
  EXPECT_EQ(driver.spans()[0].row, 2);
  EXPECT_EQ(driver.spans()[0].column, 10);
  EXPECT_EQ(driver.spans()[0].characters, "hello");
  EXPECT_EQ(driver.cursor(), (CursorState{2, 15, CursorShape::normal}));

  driver.clear_spans();
  // The first differing cell is column 12 and the last is 13. The equal e and o around them are
  // cut off the span.
  screen.write_at(2, 11, "eLLo");  // only the two capitals differ
  ASSERT_EQ(driver.spans().size(), 1u);
  EXPECT_EQ(driver.spans()[0].column, 12);
  EXPECT_EQ(driver.spans()[0].characters, "LL");

  driver.clear_spans();
  screen.write_at(2, 10, "heLLo");  // the same cells again
  EXPECT_TRUE(driver.spans().empty());
  EXPECT_EQ(driver.shown_row(2).substr(10, 5), "heLLo");
}

TEST(Screen, BatchingHoldsDrawingUntilTheCountReturnsToZero) {
  StartedScreen s;
  s.screen.begin_display();
  s.screen.begin_display();
  EXPECT_EQ(s.screen.display_count(), 2u);
  // The count is taken inside the batch, so it shows that closing the inner level does not even
  // refresh the driver.
  int refreshes = s.driver.refreshes();
  s.screen.put_text(0, 0, 0x07, "top");
  s.screen.put_text(5, 3, 0x1F, "mid");
  s.screen.end_display();
  EXPECT_TRUE(s.driver.spans().empty());
  EXPECT_EQ(s.driver.refreshes(), refreshes);
  s.screen.end_display();
  ASSERT_EQ(s.driver.spans().size(), 2u);
  EXPECT_EQ(s.driver.spans()[1].colours, std::string(3, '\x1F'));
  // One end more than there were begins: the count stays at zero instead of wrapping round.
  s.screen.end_display();
  EXPECT_EQ(s.screen.display_count(), 0u);
}

TEST(Screen, CellOperationsCutAtTheEdges) {
  StartedScreen s({3, 8});
  s.screen.set_cursor(1, 1);
  s.screen.put_text(0, 5, 0x1F, "abcdef");
  s.screen.put_text(1, -1, 0x1F, "zz");  // starts outside: nothing
  // Unlike put_text, a fill that starts left of the screen is clipped: columns -2 to 2 are asked
  // for and 0 to 2 are drawn.
  s.screen.fill_cells(1, -2, 0x4F, '#', 5);
  s.screen.fill_cells(2, 6, 0x4F, '=', 9);
  EXPECT_EQ(s.rows(), padded({"     abc", "###", "      =="}, 8));
  EXPECT_EQ(s.screen.cell(0, 5).colour, 0x1F);
  EXPECT_EQ(s.screen.cursor_row(), 1);  // put_text and fill_cells leave the cursor
  EXPECT_EQ(s.screen.cursor_col(), 1);
  s.screen.write_at(2, 4, "123456");
  EXPECT_EQ(s.screen.row_text(2), "    1234");
  // The write starts at column 4 and has six characters, so the cursor goes to 10 although just
  // four of them fit.
  EXPECT_EQ(s.screen.cursor_col(), 10);  // beyond the edge, as given
}

TEST(Screen, DrawBox) {
  struct Case {
    const char* name;
    int top, left, bottom, right;
    std::string frame;
    std::vector<std::string> rows;  // 5 rows of 7 columns, starting all '.'
  };
  // The frame runs clockwise from the top left corner: corner, top, corner, right, corner, bottom,
  // corner, left. A ninth character fills the inside; without one the inside is left as it was,
  // even when a short frame repeats its last character. In the case that starts at -1,-1 the right
  // side falls on column 2 and the bottom on row 1, and just those parts are drawn.
  const Case cases[] = {
      {"frame", 1, 1, 3, 5, "ABCDEFGH", {".......", ".ABBBC.", ".H...D.", ".GFFFE.", "......."}},
      {"swapped corners", 3, 5, 1, 1, "ABCDEFGH", {".......", ".ABBBC.", ".H...D.", ".GFFFE.", "......."}},
      {"fill", 1, 1, 3, 5, "ABCDEFGH ", {".......", ".ABBBC.", ".H   D.", ".GFFFE.", "......."}},
      {"missing characters repeat the last", 1, 1, 3, 3, "AB", {".......", ".ABB...", ".B.B...", ".BBB...", "......."}},
      {"empty frame draws blanks", 0, 0, 2, 2, "", {"   ....", " . ....", "   ....", ".......", "......."}},
      {"one row: top side", 2, 1, 2, 4, "ABCDEFGH", {".......", ".......", ".BBBB..", ".......", "......."}},
      {"one column: right side", 1, 3, 3, 3, "ABCDEFGH", {".......", "...D...", "...D...", "...D...", "......."}},
      {"parts outside are left out", -1, -1, 1, 2, "ABCDEFGH", {"..D....", "FFE....", ".......", ".......", "......."}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StartedScreen s({5, 7});
    // The dots tell cells the box left alone from cells it drew as blanks.
    for (int r = 0; r < 5; ++r) s.screen.fill_cells(r, 0, 0x07, '.', 7);
    s.screen.draw_box(c.top, c.left, c.bottom, c.right, c.frame, 0x4F);
    EXPECT_EQ(s.rows(), c.rows);
  }
}

TEST(Screen, SaveAndRestoreRectangles) {
  StartedScreen s({3, 4});
  s.screen.put_text(0, 0, 0x1F, "abcd");
  // Cells outside the screen are saved as the clear character and colour.
  EXPECT_EQ(s.screen.save_rect(-1, -1, 0, 1),
            std::string(" \x07 \x07 \x07 \x07" "a\x1F" "b\x1F", 12));
  // One cell takes two bytes, its character followed by its colour.
  EXPECT_EQ(s.screen.save_rect(1, 1, 1, 1)->size(), 2u);

  std::string saved = *s.screen.save_rect(0, 0, 0, 3);
  s.screen.fill_cells(0, 0, 0x07, 'x', 4);
  s.screen.restore_rect(0, 0, 0, 3, saved);
  EXPECT_EQ(s.screen.row_text(0), "abcd");
  EXPECT_EQ(s.screen.cell(0, 3).colour, 0x1F);
  // Written back in the same order onto another shape, as far as the
  // bytes go; cells outside are passed over.
  s.screen.restore_rect(1, 2, 2, 4, saved);
  // The target is three columns wide and its last one, column 4, lies outside. So c is used up
  // there without being shown, d starts the next row, and the bytes end.
  EXPECT_EQ(s.rows(), padded({"abcd", "  ab", "  d"}, 4));
}

// A window that shrinks and grows back: the screen takes each size, and
// the cells beyond the small one are kept, moved with their rows when the
// small screen scrolls, reached by save and restore, and shown again.
TEST(Screen, ResizeKeepsTheCellsBeyondTheNewEdges) {
  StartedScreen s({4, 8});
  for (int row = 0; row < 4; ++row) {
    // Each row has its own letter, so the rows compared later show where every line of cells went.
    s.screen.put_text(row, 0, 0x07, std::string(8, static_cast<char>('a' + row)));
  }
  s.screen.resize(2, 3);
  EXPECT_EQ(s.rows(), (std::vector<std::string>{"aaa", "bbb"}));
  // The rectangle reaches past the small screen in both directions, yet it gives the kept b and c
  // cells, not the blanks that cells outside the storage give.
  EXPECT_EQ(s.screen.save_rect(1, 2, 2, 3), std::string("b\x07" "b\x07" "c\x07" "c\x07"));
  // X replaces the cell in column 2 and Y is dropped, so the hidden cell in column 3 keeps its
  // letter.
  s.screen.put_text(0, 2, 0x07, "XY");                   // cut at the new edge
  s.screen.restore_rect(2, 6, 2, 7, "P\x07Q\x07");       // beyond it: kept
  // The first line break moves to row 1 and the second scrolls. Row 1 moves up at its full stored
  // width, which is why eight b cells return below; the row scrolled in is blank over the same
  // width, and rows 2 and 3 stay put.
  s.screen.write_console("\r\n\r\nz");                // scrolls the two rows
  EXPECT_EQ(s.rows(), (std::vector<std::string>{"bbb", "z  "}));
  s.screen.resize(4, 8);
  EXPECT_EQ(s.rows(), (std::vector<std::string>{"bbbbbbbb", "z       ", "ccccccPQ", "dddddddd"}));
  // All of it drawn again at the next flush: what the console showed is
  // not known.
  s.screen.flush();
  for (int row = 0; row < 4; ++row) EXPECT_EQ(s.driver.shown_row(row), s.rows()[row]) << row;
  // Growing past the start: new cells are blank; a clear forgets the rest.
  s.screen.resize(5, 9);
  EXPECT_EQ(s.rows()[4], std::string(9, ' '));
  s.screen.resize(1, 1);
  // Clearing at 1 by 1 must also drop the hidden cells, or the old letters would come back with
  // the next growth.
  s.screen.clear_screen();
  s.screen.resize(5, 9);
  EXPECT_EQ(s.rows(), std::vector<std::string>(5, std::string(9, ' ')));
}

TEST(Screen, CursorShapeBlinkModeAndNumbers) {
  StartedScreen s;
  s.screen.set_cursor_shape(0);
  EXPECT_EQ(s.driver.cursor().shape, CursorShape::none);
  s.screen.set_cursor_shape(7);
  // A shape number out of range is ignored and the earlier shape stays.
  EXPECT_EQ(s.screen.cursor_shape(), CursorShape::none);
  // The call returns the mode in force before it, so the change shows in the next call.
  EXPECT_TRUE(s.screen.blink_mode(false));
  EXPECT_FALSE(s.screen.blink_mode());
  EXPECT_EQ(s.screen.max_row(), 24);
  EXPECT_EQ(s.screen.max_col(), 79);
  // The fraction is cut off, not rounded: 3.9 becomes row 3. Negative positions are stored as
  // given.
  EXPECT_TRUE(s.screen.set_cursor(core::Value::decimal(3.9, 10, 1), core::Value::whole(-4)));
  EXPECT_EQ(s.screen.cursor_row(), 3);
  EXPECT_EQ(s.screen.cursor_col(), -4);
  // One argument that is not a number refuses the whole move, so the row stays at 3 although the
  // column was valid.
  EXPECT_FALSE(s.screen.set_cursor(core::Value::text("1"), core::Value::whole(1)));
  EXPECT_EQ(s.screen.cursor_row(), 3);
}

TEST(Screen, NotStartedScreenDoesNothingAndSaysSo) {
  Screen screen;
  EXPECT_FALSE(screen.write_console("abc"));
  EXPECT_FALSE(screen.clear_screen());
  EXPECT_FALSE(screen.set_cursor(1, 1));
  EXPECT_FALSE(screen.put_text(0, 0, 7, "x"));
  EXPECT_FALSE(screen.draw_box(0, 0, 2, 2, "", 7));
  EXPECT_FALSE(screen.save_rect(0, 0, 1, 1).has_value());
  EXPECT_FALSE(screen.begin_display());
  // The number of the last row is one less than the row count, which is zero before the start.
  EXPECT_EQ(screen.max_row(), -1);
}

TEST(Screen, ClearScreenBlanksInTheStandardColourAndKeepsTheCursor) {
  MemoryDriver driver({3, 4});
  driver.start();
  Screen screen;
  screen.start(driver, "W+/B");
  screen.put_text(1, 0, 0x4F, "abcd");
  screen.set_cursor(2, 2);
  screen.clear_screen();
  EXPECT_EQ(driver.shown_row(1), "    ");
  // This looks at what the driver shows, not at the model, so it proves that the clear was also
  // flushed.
  EXPECT_EQ(driver.shown_cell(1, 0).colour, 0x1F);
  EXPECT_EQ(screen.cursor_row(), 2);
  EXPECT_EQ(screen.cursor_col(), 2);
}

}  // namespace
}  // namespace console
