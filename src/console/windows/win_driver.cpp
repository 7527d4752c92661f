// Console calls this driver makes, in order:
//   start   FreeConsole (when OSTYPE is "msys"), AllocConsole, GetStdHandle,
//           CreateFileA "CONOUT$" and "CONIN$", GetConsoleScreenBufferInfo,
//           SetConsoleWindowInfo, SetConsoleScreenBufferSize,
//           ReadConsoleOutputA, GetConsoleMode / SetConsoleMode,
//           SetConsoleCtrlHandler, Get/SetConsoleOutputCP and CP
//   refresh WriteConsoleOutputA (one rectangle), SetConsoleCursorInfo,
//           SetConsoleCursorPosition
//   read back (after a direct write to a standard stream)
//           GetConsoleScreenBufferInfo, SetConsoleWindowInfo,
//           ReadConsoleOutputA
//   bell    Beep
//   keys    WaitForSingleObject, ReadConsoleInputA
//   stop    SetConsoleScreenBufferSize, SetConsoleWindowInfo, the modes,
//           code pages and cursor put back, CloseHandle,
//           SetConsoleCtrlHandler
//   events  the control handler: SetConsoleOutputCP and CP on the events
//           that end the process
#include "console/win_driver.h"

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "console/colour.h"
#include "core/error_codes.h"
#include "console/win_keys.h"

namespace console {
namespace {

// The control handler runs on a thread of the system, so what it touches
// is process-wide: the code pages the console had before start (0: nothing
// to give back).
std::atomic<UINT> kept_output_code_page{0};
std::atomic<UINT> kept_input_code_page{0};

// Once only, whoever comes first: the exit, or an event ending the process.
void give_back_code_pages() {
  if (const UINT output = kept_output_code_page.exchange(0)) ::SetConsoleOutputCP(output);
  if (const UINT input = kept_input_code_page.exchange(0)) ::SetConsoleCP(input);
}

// Ctrl+Break is taken and the program goes on. Every other event ends the
// process: closing the console, and Ctrl+C, log-off and shut-down through
// the system's default action, to which they are passed on. The console
// gets its code pages back first.
BOOL WINAPI on_console_event(DWORD event) {
  if (event == CTRL_BREAK_EVENT) return TRUE;
  give_back_code_pages();
  return event == CTRL_CLOSE_EVENT ? TRUE : FALSE;
}

constexpr const char* kNoConsole = "Can't allocate console";
constexpr const char* kNoOutput = "Can't allocate console (output)";
constexpr const char* kNoInput = "Can't allocate console (input)";
constexpr const char* kDriverUnworkable = "Internal error: screen driver initialization failure";

StartFailure no_console(const char* text) { return StartFailure{core::kConsoleFailure, text}; }

// Every byte of the screen is a code page 850 character, and the console
// is set to show it as one, also where it was set to another code page
// (437 shows the accented letters as other signs). Every way out gives the
// console back its own.
constexpr UINT kCodePage = 850;

// The tone of a BEL: 700 Hz for 3 clock ticks of 1/18.2 second.
constexpr DWORD kToneFrequency = 700;
constexpr DWORD kToneMilliseconds = 3 * 1000 * 10 / 182;

// Cursor sizes in per cent of the cell.
DWORD cursor_percent(CursorShape shape) {
  switch (shape) {
    case CursorShape::insert: return 50;
    case CursorShape::special1: return 99;
    case CursorShape::special2: return 66;
    default: return 13;
  }
}

bool is_open(HANDLE handle) { return handle != nullptr && handle != INVALID_HANDLE_VALUE; }

HANDLE open_console(const char* name) {
  return ::CreateFileA(name, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                       nullptr, OPEN_EXISTING, 0, nullptr);
}

SHORT to_short(int n) { return static_cast<SHORT>(n); }

Cell cell_of(const CHAR_INFO& info) {
  return Cell{static_cast<std::uint8_t>(info.Char.AsciiChar),
              static_cast<std::uint8_t>(info.Attributes & 0xFF), 0};
}

CHAR_INFO char_info_of(const Cell& cell) {
  CHAR_INFO info{};
  info.Char.AsciiChar = static_cast<CHAR>(cell.character & 0xFF);
  info.Attributes = cell.colour;
  return info;
}

// The rows and columns the spans of a refresh cover; empty when top > bottom.
struct DirtyRect {
  int top = 1;
  int left = 1;
  int bottom = 0;
  int right = 0;

  bool empty() const { return top > bottom; }
  void widen(int row, int first, int last) {
    if (empty()) {
      *this = DirtyRect{row, first, row, last};
      return;
    }
    top = std::min(top, row);
    bottom = std::max(bottom, row);
    left = std::min(left, first);
    right = std::max(right, last);
  }
};

struct ShownCursor {
  DWORD percent = 0;
  bool visible = false;
  int row = -1;
  int column = -1;
};

}  // namespace

struct WinDriver::State {
  bool started = false;
  HANDLE output = INVALID_HANDLE_VALUE;
  HANDLE input = INVALID_HANDLE_VALUE;
  CONSOLE_SCREEN_BUFFER_INFO kept{};  // as found, for the restore at exit
  CONSOLE_CURSOR_INFO kept_cursor{};
  DWORD kept_output_mode = 0;
  DWORD kept_input_mode = 0;
  int rows = 0;
  int columns = 0;
  std::vector<CHAR_INFO> cells;  // the driver's copy of the whole screen
  ShownContents found;           // what the window showed at start or last read back
  DirtyRect dirty;
  std::optional<ShownCursor> shown;  // none: what the console shows is unknown

  ~State() { close_handles(); }

  void close_handles() {
    if (is_open(output)) ::CloseHandle(output);
    if (is_open(input)) ::CloseHandle(input);
    output = INVALID_HANDLE_VALUE;
    input = INVALID_HANDLE_VALUE;
  }

  std::optional<StartFailure> take_console();
  void move_window_to_top_left();
  void size_to_window();
  void read_window();
  void take_input();
  void write_dirty_rect();
  void show_cursor(const CursorState& cursor);
};

std::optional<StartFailure> WinDriver::State::take_console() {
  const char* os_type = std::getenv("OSTYPE");
  if (os_type != nullptr && std::strcmp(os_type, "msys") == 0) ::FreeConsole();
  ::AllocConsole();
  if (!is_open(::GetStdHandle(STD_INPUT_HANDLE))) return no_console(kNoConsole);
  output = open_console("CONOUT$");
  if (!is_open(output)) return no_console(kNoOutput);
  input = open_console("CONIN$");
  if (!is_open(input)) return no_console(kNoInput);
  if (!::GetConsoleScreenBufferInfo(output, &kept)) {
    return StartFailure{core::kScreenDriverFailure, kDriverUnworkable};
  }
  return std::nullopt;
}

void WinDriver::State::move_window_to_top_left() {
  SMALL_RECT window{0, 0, std::min<SHORT>(kept.srWindow.Right, to_short(kept.dwSize.X - 1)),
                    std::min<SHORT>(kept.srWindow.Bottom, to_short(kept.dwSize.Y - 1))};
  ::SetConsoleWindowInfo(output, TRUE, &window);
  ::SetConsoleScreenBufferSize(output, kept.dwSize);
}

// The screen is the visible window, now at the top left of the buffer: what
// the user sees, wherever the buffer is taller or wider (current consoles
// keep thousands of rows of history below it). The alert box is centred on
// it, and the error log's copy of the screen is that size.
void WinDriver::State::size_to_window() {
  CONSOLE_SCREEN_BUFFER_INFO now{};
  if (!::GetConsoleScreenBufferInfo(output, &now)) now = kept;
  rows = std::clamp(now.srWindow.Bottom - now.srWindow.Top + 1, 1, std::max<int>(now.dwSize.Y, 1));
  columns =
      std::clamp(now.srWindow.Right - now.srWindow.Left + 1, 1, std::max<int>(now.dwSize.X, 1));
  cells.assign(static_cast<std::size_t>(rows) * static_cast<std::size_t>(columns),
               char_info_of(Cell{}));
}

// The cells of the screen's rows and the cursor, as the console has them.
// Bytes written past the driver may have moved the window to follow the
// cursor: it goes back to the top left first, where the screen's rows are.
void WinDriver::State::read_window() {
  CONSOLE_SCREEN_BUFFER_INFO now{};
  if (!::GetConsoleScreenBufferInfo(output, &now)) now = kept;
  if (now.srWindow.Top != 0 || now.srWindow.Left != 0) {
    SMALL_RECT window{0, 0, to_short(now.srWindow.Right - now.srWindow.Left),
                      to_short(now.srWindow.Bottom - now.srWindow.Top)};
    ::SetConsoleWindowInfo(output, TRUE, &window);
  }
  found = ShownContents{};
  found.cursor = CursorState{now.dwCursorPosition.Y, now.dwCursorPosition.X, CursorShape::normal};
  std::vector<CHAR_INFO> screen(cells.size());
  SMALL_RECT region{0, 0, to_short(columns - 1), to_short(rows - 1)};
  if (!::ReadConsoleOutputA(output, screen.data(), COORD{to_short(columns), to_short(rows)},
                            COORD{0, 0}, &region)) {
    return;
  }
  found.rows = rows;
  found.columns = columns;
  found.cells.reserve(screen.size());
  for (const CHAR_INFO& info : screen) found.cells.push_back(cell_of(info));
  cells = std::move(screen);
}

// Console input gives mouse events and keys only: no line editing, no
// echo, and Ctrl+C as an ordinary key rather than a signal.
void WinDriver::State::take_input() {
  ::GetConsoleMode(output, &kept_output_mode);
  ::GetConsoleMode(input, &kept_input_mode);
  ::SetConsoleMode(input, ENABLE_MOUSE_INPUT);
  ::SetConsoleCtrlHandler(on_console_event, TRUE);
}

void WinDriver::State::write_dirty_rect() {
  if (dirty.empty()) return;
  SMALL_RECT region{to_short(dirty.left), to_short(dirty.top), to_short(dirty.right),
                    to_short(dirty.bottom)};
  ::WriteConsoleOutputA(output, cells.data(), COORD{to_short(columns), to_short(rows)},
                        COORD{to_short(dirty.left), to_short(dirty.top)}, &region);
  dirty = DirtyRect{};
}

void WinDriver::State::show_cursor(const CursorState& cursor) {
  const bool inside = cursor.row >= 0 && cursor.row < rows && cursor.column >= 0 &&
                      cursor.column < columns;
  const bool visible = inside && cursor.shape != CursorShape::none;
  ShownCursor next = shown.value_or(ShownCursor{});
  if (!shown || shown->visible != visible ||
      (visible && shown->percent != cursor_percent(cursor.shape))) {
    // An invisible cursor keeps the size last set.
    const DWORD percent = visible ? cursor_percent(cursor.shape)
                                  : (shown ? shown->percent : cursor_percent(CursorShape::normal));
    CONSOLE_CURSOR_INFO info{percent, visible ? TRUE : FALSE};
    ::SetConsoleCursorInfo(output, &info);
    next.percent = percent;
    next.visible = visible;
  }
  // The position follows the cursor while it is hidden too, so the console's
  // cursor is where the program left it whatever its shape.
  if (inside && (!shown || shown->row != cursor.row || shown->column != cursor.column)) {
    ::SetConsoleCursorPosition(output, COORD{to_short(cursor.column), to_short(cursor.row)});
    next.row = cursor.row;
    next.column = cursor.column;
  }
  shown = next;
}

WinDriver::WinDriver(bool colours) : colours_(colours), state_(std::make_unique<State>()) {}

WinDriver::~WinDriver() { stop(); }

std::string WinDriver::description() const {
  return std::string("win: Windows console, code page 850 cells, ") +
         (colours_ ? "16 colours" : "no colours (NO_COLOR)");
}

std::optional<StartFailure> WinDriver::start() {
  stop();
  state_ = std::make_unique<State>();
  State& s = *state_;
  if (auto failure = s.take_console()) {
    state_ = std::make_unique<State>();
    return failure;
  }
  ::GetConsoleCursorInfo(s.output, &s.kept_cursor);
  kept_output_code_page = ::GetConsoleOutputCP();
  kept_input_code_page = ::GetConsoleCP();
  ::SetConsoleOutputCP(kCodePage);
  ::SetConsoleCP(kCodePage);
  s.move_window_to_top_left();
  s.size_to_window();
  s.read_window();
  s.take_input();
  s.started = true;
  return std::nullopt;
}

// The buffer and the window get back their sizes, the window at the top
// left; what was printed stays. The cursor's look and the input mode are
// given back too, so the console is as usable as it was found.
void WinDriver::stop() {
  if (!state_ || !state_->started) return;
  State& s = *state_;
  s.cells.clear();
  ::SetConsoleScreenBufferSize(s.output, s.kept.dwSize);
  SMALL_RECT window{0, 0, to_short(s.kept.srWindow.Right - s.kept.srWindow.Left),
                    to_short(s.kept.srWindow.Bottom - s.kept.srWindow.Top)};
  ::SetConsoleWindowInfo(s.output, TRUE, &window);
  ::SetConsoleCursorInfo(s.output, &s.kept_cursor);
  ::SetConsoleMode(s.input, s.kept_input_mode);
  give_back_code_pages();
  s.close_handles();
  ::SetConsoleCtrlHandler(on_console_event, FALSE);
  s.started = false;
}

ScreenSize WinDriver::size() const { return ScreenSize{state_->rows, state_->columns}; }

std::optional<ShownContents> WinDriver::shown_contents() const {
  if (!state_->started) return std::nullopt;
  return state_->found;
}

std::optional<ShownContents> WinDriver::read_shown() {
  State& s = *state_;
  if (!s.started) return std::nullopt;
  s.read_window();
  if (s.found.rows == 0) return std::nullopt;
  // The console's cursor moved with the bytes; its look did not change.
  if (s.shown) {
    s.shown->row = s.found.cursor.row;
    s.shown->column = s.found.cursor.column;
  }
  return s.found;
}

void WinDriver::show_span(int row, int column, std::span<const Cell> cells) {
  State& s = *state_;
  if (!s.started || row < 0 || row >= s.rows || column < 0 || column >= s.columns) return;
  const int count = std::min<int>(static_cast<int>(cells.size()), s.columns - column);
  if (count <= 0) return;
  for (int k = 0; k < count; ++k) {
    Cell cell = cells[static_cast<std::size_t>(k)];
    if (!colours_) cell.colour = without_colour(cell.colour);
    s.cells[static_cast<std::size_t>(row * s.columns + column + k)] = char_info_of(cell);
  }
  s.dirty.widen(row, column, column + count - 1);
}

void WinDriver::refresh(const CursorState& cursor) {
  if (!state_->started) return;
  state_->write_dirty_rect();
  state_->show_cursor(cursor);
}

void WinDriver::bell() { ::Beep(kToneFrequency, kToneMilliseconds); }

bool WinDriver::keyboard_present() const { return state_->started; }

Key WinDriver::read_key(std::optional<std::chrono::milliseconds> timeout) {
  State& s = *state_;
  if (!s.started) return Key{};
  using Clock = std::chrono::steady_clock;
  const auto deadline = timeout ? std::optional(Clock::now() + *timeout) : std::nullopt;
  for (;;) {
    DWORD wait = INFINITE;
    if (deadline) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(*deadline - Clock::now());
      wait = static_cast<DWORD>(std::max<long long>(0, left.count()));
    }
    if (::WaitForSingleObject(s.input, wait) != WAIT_OBJECT_0) return Key{};
    INPUT_RECORD record{};
    DWORD read = 0;
    if (!::ReadConsoleInputA(s.input, &record, 1, &read) || read == 0) return Key{};
    std::optional<Key> key;
    if (record.EventType == KEY_EVENT) {
      const KEY_EVENT_RECORD& k = record.Event.KeyEvent;
      key = key_from_event(ConsoleKeyEvent{k.bKeyDown != FALSE, k.wVirtualKeyCode,
                                           static_cast<std::uint8_t>(k.uChar.AsciiChar),
                                           (k.dwControlKeyState & SHIFT_PRESSED) != 0});
    } else if (record.EventType == MOUSE_EVENT) {
      const MOUSE_EVENT_RECORD& m = record.Event.MouseEvent;
      key = key_from_event(ConsoleMouseEvent{
          (m.dwButtonState & FROM_LEFT_1ST_BUTTON_PRESSED) != 0, m.dwEventFlags == 0,
          m.dwMousePosition.Y, m.dwMousePosition.X});
    }
    if (key) return *key;
  }
}

}  // namespace console
