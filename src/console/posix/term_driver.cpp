// Control sequences this driver writes (CSI is Esc "["):
//   CSI row ";" column "H"    move the cursor (1-based)
//   CSI "0m"                  the terminal's default colours (colour 0x07)
//   CSI "0;" fg ";" bg "m"    colours: fg 30-37 or bright 90-97,
//                             bg 40-47 or bright 100-107
//   CSI "0;7m"                reverse video, where colours are off
//   CSI "?25l" / CSI "?25h"   hide / show the cursor
//   CSI n " q"                cursor shape: 0 the terminal's default
//                             (normal), 5 blinking bar (insert),
//                             2 steady block (special 1), 1 blinking block
//                             (special 2)
//   CSI "?7l" / CSI "?7h"     line wrap off while drawing / back on, so a
//                             cell in the last column never scrolls
//   CSI "?1000h" "?1006h"     mouse button reports in the SGR form, only
//                             while a key is awaited (and "l" to undo)
//   CSI "H" CSI "2J"          cursor home, clear the terminal: before the
//                             whole screen is drawn again
//   BEL (0x07)                the tone
//   CR LF                     at stop: the prompt's own line
// Cells never send a control byte: each is shown through its glyph.
#include "console/term_driver.h"

#include <algorithm>

#include "console/colour.h"
#include "platform/terminal_charset.h"
#include "platform/terminal_io.h"

namespace console {
namespace {

constexpr std::string_view kDefaultColours = "\x1b[0m";
constexpr std::string_view kReverseVideo = "\x1b[0;7m";
constexpr std::string_view kNextLine = "\r\n";
constexpr std::string_view kHideCursor = "\x1b[?25l";
constexpr std::string_view kShowCursor = "\x1b[?25h";
constexpr std::string_view kDefaultShape = "\x1b[0 q";
constexpr std::string_view kWrapOff = "\x1b[?7l";
constexpr std::string_view kWrapOn = "\x1b[?7h";
constexpr std::string_view kBell = "\x07";
constexpr std::string_view kClearAll = "\x1b[0m\x1b[H\x1b[2J";
// Everything a signal must give back, whatever state it interrupts.
constexpr std::string_view kSignalReset =
    "\x1b[0m\x1b[?7h\x1b[?1006l\x1b[?1000l\x1b[0 q\x1b[?25h";

constexpr int kForeground = 30;
constexpr int kBrightForeground = 90;
constexpr int kBackground = 40;
constexpr int kBrightBackground = 100;
constexpr std::uint8_t kBrightBit = 0x08;

// The colour byte's bits are blue 1, green 2, red 4; the terminal's colour
// numbers are red 1, green 2, blue 4.
int terminal_colour_number(std::uint8_t bits) {
  return ((bits & 0x01) << 2) | (bits & 0x02) | ((bits & 0x04) >> 2);
}

int colour_code(std::uint8_t half, int normal_base, int bright_base) {
  int base = (half & kBrightBit) != 0 ? bright_base : normal_base;
  return base + terminal_colour_number(half & 0x07);
}

std::string move_to(int row, int column) {
  return "\x1b[" + std::to_string(row + 1) + ";" + std::to_string(column + 1) + "H";
}

std::string_view shape_sequence(CursorShape shape) {
  switch (shape) {
    case CursorShape::insert: return "\x1b[5 q";
    case CursorShape::special1: return "\x1b[2 q";
    case CursorShape::special2: return "\x1b[1 q";
    default: return kDefaultShape;
  }
}

}  // namespace

std::string colour_sequence(std::uint8_t colour) {
  if (colour == kClearColour) return std::string(kDefaultColours);
  auto foreground = static_cast<std::uint8_t>(colour & 0x0F);
  auto background = static_cast<std::uint8_t>(colour >> 4);
  return "\x1b[0;" + std::to_string(colour_code(foreground, kForeground, kBrightForeground)) +
         ";" + std::to_string(colour_code(background, kBackground, kBrightBackground)) + "m";
}

TermDriver::TermDriver(Options options)
    : options_(options),
      utf8_(options.utf8 ? *options.utf8 : platform::locale_is_utf8()),
      frame_colour_(kClearColour),
      keyboard_(options.in_fd, options.out_fd) {
  keyboard_.set_redraw([this] { return draw_again(); });
}

TermDriver::~TermDriver() { stop(); }

std::string TermDriver::description() const {
  return std::string("term: full-screen terminal console, ") +
         (options_.colours ? "16 colours, " : "no colours (NO_COLOR), ") +
         (utf8_ ? "code page 850 shown in UTF-8" : "code page 850 shown in ASCII");
}

std::optional<StartFailure> TermDriver::start() {
  platform::TerminalSize size = platform::terminal_size(options_.out_fd);
  size_ = ScreenSize{size.rows, size.columns};
  if (options_.restore_on_signals) {
    signal_restore_ =
        std::make_unique<platform::SignalRestore>(options_.out_fd, std::string(kSignalReset));
  }
  frame_.clear();
  frame_colour_ = kClearColour;
  shown_.reset();
  started_ = true;
  return std::nullopt;
}

void TermDriver::stop() {
  if (!started_) return;
  std::string out(kDefaultColours);
  out += kDefaultShape;
  out += kShowCursor;
  out += line_for_the_prompt();
  platform::write_all(options_.out_fd, out);
  signal_restore_.reset();
  started_ = false;
}

void TermDriver::show_span(int row, int column, std::span<const Cell> cells) {
  if (row >= size_.rows || column >= size_.columns) return;
  cells = cells.first(std::min(cells.size(), static_cast<std::size_t>(size_.columns - column)));
  frame_ += move_to(row, column);
  for (const Cell& cell : cells) {
    const std::uint8_t colour = options_.colours ? cell.colour : without_colour(cell.colour);
    if (colour != frame_colour_) {
      frame_ += colour_change(colour);
      frame_colour_ = colour;
    }
    platform::append_shown_byte(frame_, static_cast<std::uint8_t>(cell.character), utf8_);
  }
}

std::string TermDriver::colour_change(std::uint8_t colour) const {
  if (!options_.colours && colour == kReverseColour) return std::string(kReverseVideo);
  return colour_sequence(colour);
}

std::optional<ShownContents> TermDriver::read_shown() {
  shown_.reset();
  return std::nullopt;
}

// The cursor where the program left it; past a row's start, the prompt
// takes the next row. A cursor outside the window leaves the prompt below
// its last row. When bytes went to the terminal past this driver (the
// lines of an immediate stop), they left the cursor at a line's start.
std::string TermDriver::line_for_the_prompt() const {
  if (!shown_) return {};
  const CursorState cursor{shown_->row, shown_->column, CursorShape::normal};
  if (!inside(cursor)) return move_to(size_.rows - 1, 0) + std::string(kNextLine);
  std::string out = move_to(cursor.row, cursor.column);
  if (cursor.column > 0) out += kNextLine;
  return out;
}

bool TermDriver::inside(const CursorState& cursor) const {
  return cursor.row >= 0 && cursor.row < size_.rows && cursor.column >= 0 &&
         cursor.column < size_.columns;
}

bool TermDriver::draw_again() {
  if (!started_ || !redraw_) return false;
  const platform::TerminalSize size = platform::terminal_size(options_.out_fd);
  const bool resized = size.rows != size_.rows || size.columns != size_.columns;
  size_ = ScreenSize{size.rows, size.columns};
  frame_.clear();
  frame_colour_ = kClearColour;
  shown_.reset();
  platform::write_all(options_.out_fd, kClearAll);
  redraw_();
  return resized;
}

std::string TermDriver::cursor_sequences(const CursorState& cursor, bool drew) {
  std::string out;
  bool visible = cursor.shape != CursorShape::none && inside(cursor);
  if (visible) {
    if (drew || !shown_ || shown_->row != cursor.row || shown_->column != cursor.column) {
      out += move_to(cursor.row, cursor.column);
    }
    if (!shown_ || shown_->shape != cursor.shape) out += shape_sequence(cursor.shape);
    if (drew || !shown_ || !shown_->visible) out += kShowCursor;
  } else if (!drew && (!shown_ || shown_->visible)) {
    out += kHideCursor;
  }
  // A hidden cursor keeps the shape last sent; "none" stands for a shape
  // never sent, so the next visible one is sent.
  CursorShape sent_shape = visible ? cursor.shape : (shown_ ? shown_->shape : CursorShape::none);
  shown_ = ShownCursor{cursor.row, cursor.column, sent_shape, visible};
  return out;
}

void TermDriver::refresh(const CursorState& cursor) {
  std::string out;
  bool drew = !frame_.empty();
  if (drew) {
    // The cursor is hidden while cells are drawn, so it does not flicker
    // across the screen.
    out += kHideCursor;
    out += kWrapOff;
    out += frame_;
    if (frame_colour_ != kClearColour) out += kDefaultColours;
    out += kWrapOn;
    frame_.clear();
    frame_colour_ = kClearColour;
  }
  out += cursor_sequences(cursor, drew);
  if (!out.empty()) platform::write_all(options_.out_fd, out);
}

void TermDriver::bell() { platform::write_all(options_.out_fd, kBell); }

Key TermDriver::read_key(std::optional<std::chrono::milliseconds> timeout) {
  // A window that changed size while no key was awaited: no signal told.
  const platform::TerminalSize size = platform::terminal_size(options_.out_fd);
  if ((size.rows != size_.rows || size.columns != size_.columns) && draw_again()) {
    return Key{KeyCode::resized};
  }
  return keyboard_.read_key(timeout, true, utf8_);
}

}  // namespace console
