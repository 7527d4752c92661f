/*
 * Drives the alert box from a message to the returned choice number and checks what a user would
 * see on the way. Most tests queue keys on an in-memory console driver, call the alert and then
 * inspect the snapshots, streamed text and time limits the driver recorded. Keys have to be queued
 * before the call, because the call returns only once a choice is settled, and a read that finds
 * no key counts as the time running out. Separate checks call the colour, message and choice
 * conversions directly, and the last test writes through real file descriptors.
 */
#include "errors/alert_box.h"

#include <fcntl.h>
#include <unistd.h>

#include <memory>

#include <gtest/gtest.h>

#include "console/memory_driver.h"
#include "console/std_driver.h"
#include "support/test_support.h"
#include "values/dates.h"

namespace errors {
namespace {

using console::Key;
using console::KeyCode;
using core::Value;

// The text has 62 characters. On 80 columns it wraps at the blank before "Arguments", into lines
// of 48 and 13, and the two blanks after "1003" survive.
const std::string kNumempMessage =
    "Error BASE/1003  Variable does not exist: NUMEMP Arguments: ()";

// What the console showed while a key was awaited.
struct Snapshot {
  // Both vectors are indexed by zero-based screen row and have as many entries as the window had
  // rows at that read, so a snapshot taken after a resize can be smaller than its neighbours.
  std::vector<std::string> rows;
  std::vector<std::vector<std::uint8_t>> colours;
  console::CursorState cursor;

  // Neither index is checked, so a test must stay within the size the window had when the snapshot
  // was taken.
  std::uint8_t colour(int row, int column) const { return colours[row][column]; }
  std::string text(int row, int column, std::size_t length) const {
    return rows[row].substr(static_cast<std::size_t>(column), length);
  }
};

// Takes one snapshot per read, before the key is handed over. Snapshot i therefore shows the
// effect of the keys before the i-th one, and the number of snapshots equals the number of reads.
class SnapshotDriver : public console::MemoryDriver {
 public:
  using MemoryDriver::MemoryDriver;
  std::vector<Snapshot> snapshots;

  // The copy has to come before the base class call, which may deliver a resize. It uses the shown
  // cells rather than the screen buffer, so output still held back by batching would not appear in
  // it.
  Key read_key(std::optional<std::chrono::milliseconds> timeout) override {
    Snapshot s;
    for (int row = 0; row < size().rows; ++row) {
      s.rows.push_back(shown_row(row));
      std::vector<std::uint8_t> colours;
      for (int column = 0; column < size().columns; ++column) {
        colours.push_back(shown_cell(row, column).colour);
      }
      s.colours.push_back(colours);
    }
    s.cursor = cursor();
    snapshots.push_back(s);
    return MemoryDriver::read_key(timeout);
  }
};

// Members are built in declaration order: the console needs the settings, and the alert needs
// both. The alert's callback captures this, so a rig must stay where it was constructed.
struct AlertRig {
  explicit AlertRig(console::ScreenSize size = {25, 80}, bool full_screen = true) {
    auto made = std::make_unique<SnapshotDriver>(size, full_screen);
    // The raw pointer is taken before ownership moves to the console. It is only for inspection
    // and must not be used once the console has let go of the driver.
    driver = made.get();
    EXPECT_FALSE(console.start(std::move(made)).has_value());
  }

  // Wraps plain strings as values the way a caller would pass them. Omitted colour and delay go in
  // as empty values, which select the default colours and no time limit; an empty choice list
  // becomes an empty array, which yields the single choice "Ok".
  std::optional<int> show(const std::string& message, std::vector<std::string> choices,
                          const Value& colour = {}, const Value& delay = {}) {
    core::ValueList items;
    for (const std::string& c : choices) items.push_back(Value::text(c));
    return alert.show_alert(Value::text(message), Value::array(items), colour, delay);
  }
  // Appends to the driver's queue in the order given; each later read takes one entry.
  void press(std::initializer_list<Key> keys) {
    for (const Key& k : keys) driver->press(k);
  }

  core::Settings settings;
  console::Console console{settings};
  SnapshotDriver* driver = nullptr;
  bool noalert = false;
  // Counts calls of the callback, so that tests can tell a remembered answer from a repeated
  // question.
  int noalert_lookups = 0;
  Alert alert{console, settings, [this] {
                ++noalert_lookups;
                return noalert;
              }};
};

Key key(KeyCode code) { return Key{code}; }
Key letter(char c) { return Key{KeyCode::character, static_cast<std::uint8_t>(c)}; }
// The 0 fills the character field, so that row and column land in the third and fourth fields.
Key click(int row, int column) { return Key{KeyCode::mouse_left, 0, row, column}; }

// The longest line has 48 characters and gets a blank on each side, so 50 columns lie inside the
// frame and the box is 52 wide. Centred, it starts at column (80 - 52) / 2 = 14. Its 6 rows start
// at (25 - 6) / 2 = 9, rounded down.
TEST(AlertBox, TheMissingVariableBoxOnAStandardConsole) {
  AlertRig rig;
  rig.show(kNumempMessage, {"Quit", "Retry"});
  ASSERT_EQ(rig.driver->snapshots.size(), 1u);
  const Snapshot& s = rig.driver->snapshots[0];

  // Rows 9 to 14, columns 14 to 65, a single-line frame in the box colour.
  EXPECT_EQ(s.text(9, 14, 52), "\xDA" + std::string(50, '\xC4') + "\xBF");
  EXPECT_EQ(s.text(14, 14, 52), "\xC0" + std::string(50, '\xC4') + "\xD9");
  for (int row = 10; row <= 13; ++row) {
    EXPECT_EQ(s.text(row, 14, 1), "\xB3") << row;
    EXPECT_EQ(s.text(row, 65, 1), "\xB3") << row;
  }
  for (int row = 9; row <= 14; ++row) {
    for (int column = 14; column <= 65; ++column) {
      // The highlight covers the blanks around "Quit" as well: 17 blanks from column 15 put the
      // button at 32, and its six cells end at 37. "Retry" keeps the box colour.
      bool quit_button = row == 13 && column >= 32 && column <= 37;
      EXPECT_EQ(s.colour(row, column), quit_button ? 0x1F : 0x4F) << row << "," << column;
    }
  }
  // The two lines centred, row 12 blank, the buttons on row 13.
  EXPECT_EQ(s.text(10, 15, 50), " Error BASE/1003  Variable does not exist: NUMEMP ");
  // 13 characters leave 37 blanks in 50 columns; the odd one goes to the left, giving 19 and 18.
  EXPECT_EQ(s.text(11, 15, 50), std::string(19, ' ') + "Arguments: ()" + std::string(18, ' '));
  EXPECT_EQ(s.text(12, 15, 50), std::string(50, ' '));
  EXPECT_EQ(s.text(13, 15, 50),
            std::string(17, ' ') + " Quit " + "  " + " Retry " + std::string(18, ' '));
  // Nothing outside the box was touched; the cursor is hidden.
  EXPECT_EQ(s.rows[8], std::string(80, ' '));
  EXPECT_EQ(s.rows[15], std::string(80, ' '));
  EXPECT_EQ(s.text(10, 0, 14), std::string(14, ' '));
  EXPECT_EQ(s.colour(10, 13), 0x07);
  EXPECT_EQ(s.colour(10, 66), 0x07);
  EXPECT_EQ(s.cursor.shape, console::CursorShape::none);
}

TEST(AlertBox, Keys) {
  // "Quit", "Retry", "Default" under the missing-variable message: the
  // buttons start at columns 27, 35 and 44 of row 13, texts one further.
  struct Case {
    std::vector<Key> keys;
    // Counted from 1 in the order of the list; 0 is the answer to Escape.
    int chosen;
    // Includes the read that settles the choice and those whose key is ignored.
    std::size_t reads;
  };
  // Moves wrap at both ends: three times Right goes 1, 2, 3, 1, so Enter then returns 1 after four
  // reads. Letters match the first letter of a choice in either case. Ignored keys leave the box
  // waiting, which is why rows with them end in a key that decides.
  const Case cases[] = {
      {{}, 1, 1},  // no key: the highlighted choice
      {{key(KeyCode::enter)}, 1, 1},
      {{key(KeyCode::space)}, 1, 1},
      {{key(KeyCode::escape)}, 0, 1},
      {{key(KeyCode::right), key(KeyCode::enter)}, 2, 2},
      {{key(KeyCode::tab), key(KeyCode::tab), key(KeyCode::space)}, 3, 3},
      {{key(KeyCode::right), key(KeyCode::right), key(KeyCode::right), key(KeyCode::enter)}, 1, 4},
      {{key(KeyCode::left), key(KeyCode::enter)}, 3, 2},
      {{key(KeyCode::shift_tab), key(KeyCode::shift_tab), key(KeyCode::enter)}, 2, 3},
      {{letter('r')}, 2, 1},
      {{letter('R')}, 2, 1},
      {{letter('D')}, 3, 1},
      {{letter('x'), key(KeyCode::up), key(KeyCode::other), letter('q')}, 1, 4},
      {{click(13, 36)}, 2, 1},
      {{click(13, 51)}, 3, 1},
      // The blanks around a text, other rows and other columns do nothing.
      {{click(13, 35), click(13, 52), click(12, 36), click(13, 28), }, 1, 4},
  };
  // Each case needs a new rig, since snapshots add up over the life of a driver.
  for (const Case& c : cases) {
    AlertRig rig;
    for (const Key& k : c.keys) rig.driver->press(k);
    EXPECT_EQ(rig.show(kNumempMessage, {"Quit", "Retry", "Default"}), c.chosen)
        << "case with " << c.keys.size() << " keys, chosen " << c.chosen;
    EXPECT_EQ(rig.driver->snapshots.size(), c.reads);
  }
}

TEST(AlertBox, ArrowsMoveTheHighlightAndEndTheTimeLimit) {
  AlertRig rig;
  // No key follows the third move, so the fourth read comes back empty and takes the highlighted
  // "Retry", choice 2.
  rig.press({key(KeyCode::left), key(KeyCode::right), key(KeyCode::right)});
  EXPECT_EQ(rig.show(kNumempMessage, {"Quit", "Retry", "Default"}, {}, Value::whole(3)), 2);
  const auto& shots = rig.driver->snapshots;
  ASSERT_EQ(shots.size(), 4u);
  // Which button is highlighted at each read: Quit, Default, Quit, Retry.
  const int highlighted[] = {27, 44, 27, 35};
  for (std::size_t i = 0; i < shots.size(); ++i) {
    // The starts are those of the buttons with their leading blank, so start + 1 is the first
    // letter of the text.
    for (int start : {27, 35, 44}) {
      EXPECT_EQ(shots[i].colour(13, start + 1), start == highlighted[i] ? 0x1F : 0x4F)
          << "read " << i << " button at " << start;
    }
  }
  // Limits are recorded in milliseconds, with -1 for a read without one. The 3 seconds apply to
  // the first read only: once an arrow has moved the highlight, the box waits for as long as it
  // takes.
  EXPECT_EQ(rig.driver->read_timeouts(), (std::vector<long long>{3000, -1, -1, -1}));
}

TEST(AlertBox, DelayInSecondsWithFractions) {
  struct Case {
    Value delay;
    long long timeout;
  };
  // Only a positive number sets a limit: 0.5 becomes 0.5 * 1000 = 500 milliseconds. Zero, negative
  // numbers and text, even "5", mean waiting without one.
  const Case cases[] = {{Value(), -1}, {Value::whole(0), -1}, {Value::whole(-2), -1},
                        {Value::decimal(0.5, 3, 1), 500}, {Value::whole(2), 2000},
                        {Value::text("5"), -1}};
  for (const Case& c : cases) {
    AlertRig rig;
    EXPECT_EQ(rig.show("m", {"Ok"}, {}, c.delay), 1);
    EXPECT_EQ(rig.driver->read_timeouts(), std::vector<long long>{c.timeout});
  }
}

TEST(AlertBox, PutsBackScreenCursorAndBatchingExactly) {
  // Runs once with output going straight to the console and once inside two nested display
  // batches, which the alert has to end for the box to show and then open again.
  for (unsigned batching : {0u, 2u}) {
    AlertRig rig;
    console::Screen& screen = rig.console.screen();
    // Every row gets its own letter and colour, from A on 0x10 to Y on 0x28, so a row put back in
    // the wrong place or with the wrong colour is noticed.
    for (int row = 0; row < 25; ++row) {
      screen.put_text(row, 0, static_cast<std::uint8_t>(0x10 + row),
                      std::string(80, static_cast<char>('A' + row)));
    }
    screen.set_cursor(11, 40);
    screen.set_cursor_shape(2);
    std::vector<console::Cell> before;
    for (int row = 0; row < 25; ++row) {
      for (int column = 0; column < 80; ++column) before.push_back(screen.cell(row, column));
    }
    // Must be read before the batches are opened, while the console still shows everything that
    // was drawn.
    std::vector<std::string> shown_before;
    for (int row = 0; row < 25; ++row) shown_before.push_back(rig.driver->shown_row(row));
    for (unsigned i = 0; i < batching; ++i) screen.begin_display();

    rig.press({key(KeyCode::right)});
    EXPECT_EQ(rig.show(kNumempMessage, {"Quit", "Retry"}), 2);

    std::vector<console::Cell> after;
    for (int row = 0; row < 25; ++row) {
      for (int column = 0; column < 80; ++column) after.push_back(screen.cell(row, column));
    }
    EXPECT_TRUE(before == after) << "batching " << batching;
    EXPECT_EQ(screen.cursor_row(), 11);
    EXPECT_EQ(screen.cursor_col(), 40);
    EXPECT_EQ(screen.cursor_shape(), console::CursorShape::insert);
    // The nesting depth has to match exactly, or the caller's own closing calls would no longer
    // balance.
    EXPECT_EQ(screen.display_count(), batching);
    // The console shows it again too.
    for (int row = 0; row < 25; ++row) EXPECT_EQ(rig.driver->shown_row(row), shown_before[row]);
    EXPECT_EQ(rig.driver->cursor(),
              (console::CursorState{11, 40, console::CursorShape::insert}));
    // While the box was up, the batching was ended so that it showed.
    EXPECT_NE(rig.driver->snapshots[0].rows[9], shown_before[9]);
  }
}

// The window shrinks to 20 x 6 while the box waits, then grows back: the
// box is laid out again for each size, the highlight where it was, and in
// the end every cell is as it was, also those the small window hid.
TEST(AlertBox, IsLaidOutAgainWhenTheWindowChangesSize) {
  AlertRig rig;
  console::Screen& screen = rig.console.screen();
  for (int row = 0; row < 25; ++row) {
    screen.put_text(row, 0, 0x07, std::string(80, static_cast<char>('A' + row)));
  }
  // The four queued events give four snapshots: 0 is the first box, 1 follows Right, 2 the shrink
  // to 6 rows by 20 columns, and 3 the return to full size. Enter then takes "Retry", so the
  // highlight has survived both layouts.
  rig.press({key(KeyCode::right)});
  rig.driver->press_resize({6, 20});
  rig.driver->press_resize({25, 80});
  rig.press({key(KeyCode::enter)});
  EXPECT_EQ(rig.show(kNumempMessage, {"Quit", "Retry"}), 2);

  const auto& shots = rig.driver->snapshots;
  ASSERT_EQ(shots.size(), 4u);
  // At 20 x 6 the box takes the whole window: two lines of the message
  // and the buttons, "Retry" highlighted.
  ASSERT_EQ(shots[2].rows.size(), 6u);
  EXPECT_EQ(shots[2].rows[0], "\xDA" + std::string(18, '\xC4') + "\xBF");
  EXPECT_EQ(shots[2].rows[5], "\xC0" + std::string(18, '\xC4') + "\xD9");
  // Row 3 is the blank row kept between the two message lines and the buttons.
  EXPECT_EQ(shots[2].text(3, 1, 18), std::string(18, ' '));
  EXPECT_EQ(shots[2].text(1, 1, 18), "       Error      ");
  EXPECT_EQ(shots[2].text(4, 11, 7), " Retry ");
  // The buttons take 6 + 2 + 7 = 15 of the 18 inner columns, which puts " Quit " at column 3 and "
  // Retry " at 11. Columns 4 and 12 are therefore their first letters.
  EXPECT_EQ(shots[2].colour(4, 12), 0x1F);
  EXPECT_EQ(shots[2].colour(4, 4), 0x4F);
  // Back at 80 x 25 the box and what lies around it are whole again.
  EXPECT_EQ(shots[3].rows, shots[1].rows);
  // Compares both the screen buffer and what the console shows, since restoring only one of them
  // would leave the two out of step.
  for (int row = 0; row < 25; ++row) {
    EXPECT_EQ(screen.row_text(row), std::string(80, static_cast<char>('A' + row))) << row;
    EXPECT_EQ(rig.driver->shown_row(row), screen.row_text(row)) << row;
  }
}

TEST(AlertBox, Colours) {
  struct Case {
    Value colour;
    std::uint8_t box, choice;
  };
  // The high half of a colour byte is the background and the low half the foreground, so "GR+/B"
  // is 0x1E. A second pair after the comma colours the highlighted choice. Without one, the box
  // pair is swapped with its "+" and "*" removed: "N/W" gives 0x70 for the box and 0x07 for the
  // choice. Values that are not text take both defaults.
  const Case cases[] = {
      {Value(), 0x4F, 0x1F},
      {Value::text(""), 0x4F, 0x1F},
      {Value::whole(5), 0x4F, 0x1F},
      {Value::text("GR+/B,W+/G"), 0x1E, 0x2F},
      {Value::text("W+*/R"), 0xCF, 0x74},  // choice: "R/W", marks removed
      {Value::text("N/W"), 0x70, 0x07},
      {Value::text("W+"), 0x0F, 0x1F},      // no "/": the default choice colour
      {Value::text("N/N,N/N"), 0x4F, 0x1F}, // a colour of 0 takes the default
  };
  for (const Case& c : cases) {
    auto [box, choice] = alert_colours(c.colour);
    EXPECT_EQ(box, c.box) << static_cast<int>(c.colour.kind());
    EXPECT_EQ(choice, c.choice);
  }
  AlertRig rig;
  rig.show("message", {"Yes", "No"}, Value::text("GR+/B,W+/G"));
  const Snapshot& s = rig.driver->snapshots[0];
  // The middle of the screen lies in the box but off the highlighted button, so it shows the first
  // pair.
  EXPECT_EQ(s.colour(rig.driver->size().rows / 2, 40), 0x1E);
}

TEST(AlertBox, FrontEndConversions) {
  core::Settings settings;
  struct Case {
    Value message;
    std::string text;
  };
  // Semicolons split text and memo values into lines, and one at the end leaves an empty last
  // line. In an array the elements are the lines: their own semicolons stay, and elements that are
  // not text are dropped, so the 7 vanishes.
  const Case cases[] = {
      {Value::text("one;two;"), "one\ntwo\n"},
      {Value::memo("a;b"), "a\nb"},
      {Value::array({Value::text("a;1"), Value::whole(7), Value::text("b")}), "a;1\nb"},
      {Value::whole(42), "42"},
      {Value::decimal(-3.25, 6, 2), "-3.25"},
      {Value::logical(true), ".T."},
      {Value::logical(false), ".F."},
      {Value::object("ERROR"), "ERROR Object"},
      {Value::block(), "{||...}"},
      {Value(), "NIL"},
      {Value::hash({}), "NIL"},
  };
  for (const Case& c : cases) EXPECT_EQ(alert_message_text(c.message, settings), c.text);
  EXPECT_EQ(alert_message_text(Value::date(static_cast<std::int32_t>(values::day_number_from_date(2000, 1, 2))), settings), "01/02/00");

  using Choices = std::vector<std::string>;
  EXPECT_EQ(alert_choices(Value()), Choices{"Ok"});
  EXPECT_EQ(alert_choices(Value::text("Yes")), Choices{"Ok"});
  EXPECT_EQ(alert_choices(Value::array({})), Choices{"Ok"});
  // Empty and non-text entries are dropped before numbering, so "Yes" is choice 1 here although it
  // is the third element.
  EXPECT_EQ(alert_choices(Value::array({Value::text(""), Value::whole(1), Value::text("Yes"),
                                        Value::text("No")})),
            (Choices{"Yes", "No"}));
}

TEST(AlertBox, NoalertShowsNothingAndIsAskedOnce) {
  AlertRig rig;
  rig.noalert = true;
  // Starting the console may already have refreshed it, so the count is compared with this value
  // and not with zero.
  int refreshes = rig.driver->refreshes();
  EXPECT_EQ(rig.show(kNumempMessage, {"Quit"}), std::nullopt);
  EXPECT_EQ(rig.show("again", {"Quit"}), std::nullopt);
  EXPECT_EQ(rig.noalert_lookups, 1);
  EXPECT_EQ(rig.driver->refreshes(), refreshes);
  EXPECT_TRUE(rig.driver->read_timeouts().empty());

  AlertRig on;
  // A call without a message returns no choice. After it and the two shown alerts the callback has
  // still run just once, so a false answer is remembered like a true one.
  EXPECT_EQ(on.alert.show_alert(std::nullopt), std::nullopt);
  EXPECT_EQ(on.show("x", {}), 1);
  EXPECT_EQ(on.show("y", {}), 1);
  EXPECT_EQ(on.noalert_lookups, 1);
}

TEST(AlertBox, LineModeOnAFourRowConsole) {
  struct Case {
    std::vector<Key> keys;
    int chosen;
    // A letter is echoed as typed, not in the case of the choice it picks. Enter, Space, Escape
    // and a read without a key echo nothing.
    std::string echo;
    std::size_t reads;
  };
  const Case cases[] = {
      {{}, 1, "", 1},
      {{key(KeyCode::escape)}, 0, "", 1},
      {{letter('r')}, 2, "r", 1},
      {{letter('x'), key(KeyCode::right), letter('Q')}, 1, "Q", 3},
      // Enter and Space take the first choice, as the box's highlight does.
      {{letter('x'), key(KeyCode::enter)}, 1, "", 2},
      {{key(KeyCode::space)}, 1, "", 1},
  };
  for (const Case& c : cases) {
    // Four rows leave no room for message lines between the frame and the buttons, so the question
    // is streamed as text with the choices in brackets. There is no highlight to move, and arrows
    // are ignored.
    AlertRig rig({4, 80});
    for (const Key& k : c.keys) rig.driver->press(k);
    EXPECT_EQ(rig.show("First line;second line", {"Quit", "Retry"}), c.chosen);
    EXPECT_EQ(rig.driver->streamed(), "First line\r\nsecond line (Quit, Retry) " + c.echo);
    EXPECT_EQ(rig.driver->read_timeouts().size(), c.reads);
  }
}

// A window that grows enough while the question waits on a line gets the
// box instead; one that stays too small gets the same question on.
TEST(AlertBox, TheLineTurnsIntoTheBoxWhenTheWindowGrowsEnough) {
  AlertRig rig({4, 80});
  rig.driver->press_resize({4, 60});
  // This Right arrives while the question is still on a line and must have no effect. If it
  // counted, the second Right would wrap from 2 back to 1 and the result would be 1.
  rig.press({key(KeyCode::right)});
  rig.driver->press_resize({25, 80});
  rig.press({key(KeyCode::right), key(KeyCode::enter)});
  EXPECT_EQ(rig.show("First line;second line", {"Quit", "Retry"}), 2);
  // The question appears once: the resize to 60 columns did not print it again.
  EXPECT_EQ(rig.driver->streamed(), "First line\r\nsecond line (Quit, Retry) ");
  ASSERT_EQ(rig.driver->snapshots.size(), 5u);
  // Snapshot 4 is the box after the second Right. Ten characters centred in 80 columns start at
  // (80 - 10) / 2 = 35.
  EXPECT_EQ(rig.driver->snapshots[4].text(10, 35, 10), "First line");
}

// A newline that the stream console writes reaches a file as the platform's
// line end: the Windows C runtime writes CR LF on a descriptor in text mode.
#ifdef _WIN32
constexpr const char* kTextLineEnd = "\r\n";
#else
constexpr const char* kTextLineEnd = "\n";
#endif

TEST(AlertBox, LineModeOnTheStreamConsole) {
  testing_support::TempDir dir;
  const std::string out_path = dir.file("out");
  int out = ::open(out_path.c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0600);
  // Reading from the null device reports end of file at once, which stands in for a missing
  // keyboard. Waiting out the 100 seconds passed below would stall the test.
  int in = ::open("/dev/null", O_RDONLY);
  ASSERT_GE(out, 0);
  ASSERT_GE(in, 0);
  {
    // The inner scope destroys the console and its driver before the descriptors they use are
    // closed and the file is read back.
    core::Settings settings;
    console::Console console(settings);
    ASSERT_FALSE(console.start(std::make_unique<console::StdDriver>(out, in)).has_value());
    Alert alert(console, settings, [] { return false; });
    // No keyboard: the first choice, at once, with the time limit given.
    EXPECT_EQ(alert.show_alert(Value::text("Open error;(DOS Error 4)"),
                               Value::array({Value::text("Quit"), Value::text("Retry")}), {},
                               Value::whole(100)),
              1);
    console.stop();
  }
  ::close(out);
  ::close(in);
  EXPECT_EQ(testing_support::read_file(out_path),
            std::string("Open error") + kTextLineEnd + "(DOS Error 4) (Quit, Retry) ");
}

}  // namespace
}  // namespace errors
