// Direct writes to a standard stream pass by the screen; afterwards the
// screen agrees with the console again, read back or drawn anew.
#include "console/console.h"

#include <gtest/gtest.h>

#include "console/memory_driver.h"

namespace console {
namespace {

struct StartedConsole {
  core::Settings settings;
  Console console{settings};
  MemoryDriver* driver = nullptr;
  explicit StartedConsole(bool readable) {
    auto memory = std::make_unique<MemoryDriver>();
    memory->set_readable(readable);
    driver = memory.get();
    EXPECT_FALSE(console.start(std::move(memory)).has_value());
    console.screen().clear_screen();
    console.screen().set_cursor(0, 0);
  }
  Screen& screen() { return console.screen(); }
  // What an information line does to the console: it lands at the cursor.
  void write_line_past_screen(const std::string& text) {
    console.before_direct_write();
    driver->write_past_driver(0, 0, text);
    console.after_direct_write();
  }
};

TEST(ConsoleDirectWrite, AReadableConsoleIsTakenBackCellsAndCursor) {
  StartedConsole c(true);
  c.write_line_past_screen("Memory available: 1272888 KB");
  EXPECT_EQ(c.screen().row_text(0).substr(0, 28), "Memory available: 1272888 KB");
  EXPECT_EQ(c.screen().cursor_col(), 28);
  c.driver->clear_spans();
  c.screen().flush();
  EXPECT_TRUE(c.driver->spans().empty());  // nothing to draw: it shows what it holds
  // The report's clear-screen then removes the line, and its text starts
  // on a clean row.
  c.screen().clear_screen();
  c.screen().set_cursor(0, 0);
  c.console.output().print_line({core::Value::text("Numero de Empresas:5")});
  EXPECT_EQ(c.driver->shown_row(0), std::string(80, ' '));
  EXPECT_EQ(c.driver->shown_row(1), "Numero de Empresas:5" + std::string(60, ' '));
}

TEST(ConsoleDirectWrite, AConsoleThatCannotBeReadIsDrawnWholeAtTheNextFlush) {
  StartedConsole c(false);
  c.write_line_past_screen("Memory available: 1272888 KB");
  c.driver->clear_spans();
  c.screen().set_cursor(3, 4);  // any operation's flush
  EXPECT_EQ(c.driver->spans().size(), 25u);
  for (int row = 0; row < 25; ++row) EXPECT_EQ(c.driver->shown_row(row), std::string(80, ' '));
  EXPECT_EQ(c.driver->cursor(), (CursorState{3, 4, CursorShape::normal}));
}

}  // namespace
}  // namespace console
