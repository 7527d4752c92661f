// The Windows console driver on a real console. Without one (Wine without
// a terminal has none to give) the tests are skipped; the Wine tests run
// them again in a terminal, where Wine gives the program a console.
#include "console/win_driver.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>

namespace console {
namespace {

class WinDriverTest : public ::testing::Test {
 protected:
  void SetUp() override {
    output_ = ::CreateFileA("CONOUT$", GENERIC_READ | GENERIC_WRITE,
                            FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    if (output_ == INVALID_HANDLE_VALUE || !::GetConsoleScreenBufferInfo(output_, &found_)) {
      GTEST_SKIP() << "no console";
    }
  }
  void TearDown() override {
    if (output_ == INVALID_HANDLE_VALUE) return;
    driver_.stop();
    ::SetConsoleScreenBufferSize(output_, found_.dwSize);
    ::CloseHandle(output_);
  }

  CONSOLE_SCREEN_BUFFER_INFO now() {
    CONSOLE_SCREEN_BUFFER_INFO info{};
    ::GetConsoleScreenBufferInfo(output_, &info);
    return info;
  }

  HANDLE output_ = INVALID_HANDLE_VALUE;
  CONSOLE_SCREEN_BUFFER_INFO found_{};
  WinDriver driver_;
};

// The screen is the window, whatever the buffer's height; the buffer keeps
// its size and gets it back at exit.
TEST_F(WinDriverTest, TheScreenIsTheWindowOfATallBuffer) {
  const SHORT window_rows = static_cast<SHORT>(found_.srWindow.Bottom - found_.srWindow.Top + 1);
  ASSERT_TRUE(::SetConsoleScreenBufferSize(output_, COORD{found_.dwSize.X, 9001}));
  ASSERT_FALSE(driver_.start().has_value());
  EXPECT_EQ(driver_.size().rows, window_rows);
  EXPECT_EQ(driver_.size().columns, found_.dwSize.X);
  EXPECT_EQ(now().dwSize.Y, 9001);
  driver_.stop();
  EXPECT_EQ(now().dwSize.Y, 9001);
}

TEST_F(WinDriverTest, TheCursorMovesWhileHidden) {
  ASSERT_FALSE(driver_.start().has_value());
  driver_.refresh(CursorState{1, 1, CursorShape::normal});
  driver_.refresh(CursorState{3, 5, CursorShape::none});
  EXPECT_EQ(now().dwCursorPosition.X, 5);
  EXPECT_EQ(now().dwCursorPosition.Y, 3);
  CONSOLE_CURSOR_INFO cursor{};
  ::GetConsoleCursorInfo(output_, &cursor);
  EXPECT_FALSE(cursor.bVisible);
}

// Bytes written to the console past the driver are read back, with the
// cursor where they left it.
TEST_F(WinDriverTest, ReadsBackWhatWasWrittenPastIt) {
  ASSERT_FALSE(driver_.start().has_value());
  driver_.refresh(CursorState{2, 0, CursorShape::normal});
  DWORD written = 0;
  ::WriteConsoleA(output_, "Memory available", 16, &written, nullptr);
  auto shown = driver_.read_shown();
  ASSERT_TRUE(shown.has_value());
  ASSERT_EQ(shown->rows, driver_.size().rows);
  std::string row;
  const auto row_start = static_cast<std::size_t>(2 * shown->columns);
  for (std::size_t column = 0; column < 16; ++column) {
    row += static_cast<char>(shown->cells[row_start + column].character);
  }
  EXPECT_EQ(row, "Memory available");
  EXPECT_EQ(shown->cursor.row, 2);
  EXPECT_EQ(shown->cursor.column, 16);
}

TEST_F(WinDriverTest, TheConsoleShowsCodePage850UntilTheExit) {
  ::SetConsoleOutputCP(437);
  ::SetConsoleCP(437);
  ASSERT_FALSE(driver_.start().has_value());
  EXPECT_EQ(::GetConsoleOutputCP(), 850u);
  EXPECT_EQ(::GetConsoleCP(), 850u);
  driver_.stop();
  EXPECT_EQ(::GetConsoleOutputCP(), 437u);
  EXPECT_EQ(::GetConsoleCP(), 437u);
}

// Without colours (NO_COLOR) a cell on a coloured background is black on
// grey, as reverse video shows on a console, and any other is plain.
TEST_F(WinDriverTest, WithoutColoursCellsArePlainOrReversed) {
  WinDriver plain(false);
  ASSERT_FALSE(plain.start().has_value());
  const Cell cells[] = {{'b', 0x4F, 0}, {'c', 0x1F, 0}, {'p', 0x0E, 0}};
  plain.show_span(0, 0, cells);
  plain.refresh(CursorState{1, 0, CursorShape::normal});
  WORD attributes[3] = {};
  DWORD read = 0;
  ASSERT_TRUE(::ReadConsoleOutputAttribute(output_, attributes, 3, COORD{0, 0}, &read));
  EXPECT_EQ(attributes[0] & 0xFF, 0x70);
  EXPECT_EQ(attributes[1] & 0xFF, 0x70);
  EXPECT_EQ(attributes[2] & 0xFF, 0x07);
  plain.stop();
}

}  // namespace
}  // namespace console
