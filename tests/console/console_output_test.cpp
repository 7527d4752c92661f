/*
 * Prints values through a console that draws into memory and compares three things: the cells
 * shown, the cursor, and the bytes that reach the output files. Print calls format their values
 * once and send the text to the screen, the alternate file, the extra file and the printer file,
 * as far as the settings and open files let them. The files are closed before they are read,
 * because closing adds the end mark to some of them.
 */
#include "console/console.h"

#include <gtest/gtest.h>

#include "console/memory_driver.h"
#include "support/test_support.h"

namespace console {
namespace {

using core::Value;

// The console takes ownership of the driver, so the raw pointer is taken before the move and holds
// while the console keeps the driver.
struct StartedConsole {
  core::Settings settings;
  Console console{settings};
  MemoryDriver* driver = nullptr;
  StartedConsole() {
    auto memory = std::make_unique<MemoryDriver>();
    driver = memory.get();
    EXPECT_FALSE(console.start(std::move(memory)).has_value());
    console.screen().clear_screen();
    console.screen().set_cursor(0, 0);
  }
  Screen& screen() { return console.screen(); }
};

TEST(ConsoleOutput, PrintLineStartsOnTheRowBelow) {
  StartedConsole c;
  c.console.output().print_line({Value::text("Numero de Empresas:")});
  EXPECT_EQ(c.driver->shown_row(0), std::string(80, ' '));
  // The line break comes before the text, so row 0 stays blank; the last blank compared is an
  // untouched cell.
  EXPECT_EQ(c.driver->shown_row(1).substr(0, 20), "Numero de Empresas: ");
  c.console.output().print_line();
  EXPECT_EQ(c.screen().cursor_row(), 2);
  EXPECT_EQ(c.screen().cursor_col(), 0);
  EXPECT_EQ(c.driver->shown_row(2), std::string(80, ' '));
}

TEST(ConsoleOutput, PrintShowsEachKindWithOneBlankBetween) {
  StartedConsole c;
  c.console.output().print_line({Value::logical(true), Value(), Value::array(),
                                 Value::text(std::string("a\0b", 3)), Value::logical(false)});
  // The array prints as nothing but keeps its separator, hence two blanks after NIL:
  // 3+1+3+1+0+1+3+1+3 gives column 16.
  EXPECT_EQ(c.screen().row_text(1).substr(0, 17), std::string(".T. NIL  a\0b .F. ", 17));
  EXPECT_EQ(c.screen().cursor_col(), 16);
  c.console.output().print_text({});
  EXPECT_EQ(c.screen().cursor_col(), 16);
}

TEST(ConsoleOutput, PrintLineOnTheLastRowScrollsTheScreen) {
  StartedConsole c;
  c.screen().set_cursor(24, 5);
  c.screen().write_at(0, 0, "top");
  // The write above moved the cursor, so it is put back on the last row, where the line break must
  // scroll.
  c.screen().set_cursor(24, 5);
  c.console.output().print_line({Value::text("bottom")});
  EXPECT_EQ(c.driver->shown_row(23).substr(0, 3), "   ");
  EXPECT_EQ(c.driver->shown_row(24).substr(0, 7), "bottom ");
  EXPECT_NE(c.driver->shown_row(0).substr(0, 3), "top");
}

TEST(ConsoleOutput, ConsoleOffStillFeedsTheFiles) {
  testing_support::TempDir dir;
  StartedConsole c;
  core::Settings& s = c.settings;
  ASSERT_TRUE(s.alternate_file().open(platform::Directory(), dir.file("alt.txt"), false));
  // No switch is turned on for this file: being open is enough for it to receive the text.
  ASSERT_TRUE(s.extra_file().open(platform::Directory(), dir.file("extra.prn"), false));
  ASSERT_TRUE(s.printer_file().open(platform::Directory(), dir.file("printer.prn"), false));
  s.put(core::setting::console, Value::logical(false));
  s.put(core::setting::alternate, Value::logical(true));
  s.put(core::setting::printer, Value::logical(true));
  s.put(core::setting::margin, Value::whole(3));
  c.driver->clear_spans();

  c.console.output().console_output("abc");
  c.console.output().print_line({Value::text("x"), Value::whole(5)});
  EXPECT_TRUE(c.driver->spans().empty());
  EXPECT_EQ(c.screen().cursor_col(), 0);
  EXPECT_EQ(c.console.output().printer_row(), 1);
  // Margin 3, one for x, one for the separator and ten for the padded number make 15; the margin
  // reaches the printer file alone.
  EXPECT_EQ(c.console.output().printer_column(), 3 + 1 + 1 + 10);
  s.close_output_files();
  const std::string printed = "abc\r\nx          5";
  EXPECT_EQ(testing_support::read_file(dir.file("alt.txt")), printed + "\x1A");
  EXPECT_EQ(testing_support::read_file(dir.file("extra.prn")), printed + "\x1A");
  EXPECT_EQ(testing_support::read_file(dir.file("printer.prn")), "abc\r\n   x          5");
}

TEST(ConsoleOutput, SwitchedOffOrClosedOutputsGetNothing) {
  testing_support::TempDir dir;
  StartedConsole c;
  core::Settings& s = c.settings;
  ASSERT_TRUE(s.alternate_file().open(platform::Directory(), dir.file("alt.txt"), false));
  ASSERT_TRUE(s.printer_file().open(platform::Directory(), dir.file("printer.prn"), false));
  c.console.output().print_line({Value::text("x")});
  EXPECT_EQ(c.console.output().printer_column(), 0);
  s.close_output_files();
  // Closing writes the end mark even to an alternate file that received no text, while the printer
  // file stays empty.
  EXPECT_EQ(testing_support::read_file(dir.file("alt.txt")), "\x1A");
  EXPECT_EQ(testing_support::read_file(dir.file("printer.prn")), "");
  EXPECT_EQ(c.screen().row_text(1).substr(0, 1), "x");
}

}  // namespace
}  // namespace console
