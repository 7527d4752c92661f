/*
 * Drives the stream and terminal drivers against ordinary files and compares the exact bytes they
 * write. Most tests start a Console on a driver, act through its screen or output, then take what
 * was written since the last look; an early take throws away the bytes of the start. The stream
 * driver passes on console text and ignores positioned drawing, while the terminal driver turns
 * changed cells and cursor moves into escape sequences. The later tests cover the choice of driver
 * and what a failed start, a normal stop and an immediate stop leave behind.
 */
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "console/console.h"
#include "console/driver_choice.h"
#include "console/memory_driver.h"
#include "console/std_driver.h"
#include "console/term_driver.h"
#include "core/error_codes.h"
#include "platform/os_error.h"
#include "support/test_support.h"

namespace console {
namespace {

// A file that stands in for standard output; `take` gives what was
// written since the last take.
class CapturedOutput {
 public:
  // The path is built from dir_, so dir_ must stay declared before path_: members are initialised
  // in the order of their declaration.
  CapturedOutput() : path_(dir_.file("out")) {
    fd_ = ::open(path_.c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0600);
  }
  ~CapturedOutput() { ::close(fd_); }
  int fd() const { return fd_; }
  // Reads the whole file again and returns the part past taken_. This works because the file is
  // truncated just once, at opening, and then grows; calling it without using the result discards
  // what was written so far.
  std::string take() {
    std::string all = testing_support::read_file(path_);
    std::string fresh = all.substr(taken_);
    taken_ = all.size();
    return fresh;
  }

 private:
  testing_support::TempDir dir_;
  std::string path_;
  int fd_ = -1;
  std::size_t taken_ = 0;
};

TEST(StdDriver, StreamRule) {
  struct Case {
    bool utf8;
    std::string in, out;
  };
  // The explicit length keeps the leading zero byte, at which a plain C string would end.
  const std::string controls("\x00\x07\x08\x1B\x7F", 5);
  // A CR is dropped only when an LF follows directly, so of two CRs before an LF the first stays.
  // Without UTF-8 the high bytes pass unchanged; with it 0xC6 becomes U+00E3, while control bytes
  // stay as they are in both modes.
  const Case cases[] = {
      {false, "a\r\nb", "a\nb"},
      {false, "a\rb", "a\rb"},
      {false, "\r\r\n\n\r", "\r\n\n\r"},
      {false, controls + "\xC6\xDA\xFF", controls + "\xC6\xDA\xFF"},
      // The C library's code page 850 gives the same characters.
      {true, controls + "S\xC6o\r\n\xA0\x82\xDA\xF0\xFF",
       controls + "S\u00E3o\n\u00E1\u00E9\u250C\u00AD\u00A0"},
      {true, "\r\xC6\r", "\r\u00E3\r"},
  };
  for (const Case& c : cases) EXPECT_EQ(stream_text(c.in, c.utf8), c.out) << c.in;
}

TEST(StdDriver, WritesOnlyWhatWriteConsoleReceives) {
  CapturedOutput out;
  core::Settings settings;
  Console console(settings);
  // The explicit false fixes the output to untranslated bytes, so the result does not depend on
  // the locale of the machine running the test.
  ASSERT_FALSE(console.start(std::make_unique<StdDriver>(out.fd(), out.fd(), false)).has_value());
  EXPECT_FALSE(console.full_screen());
  EXPECT_EQ(console.screen().rows(), 25);
  EXPECT_EQ(console.screen().columns(), 80);
  console.screen().clear_screen();
  console.screen().set_cursor(3, 3);
  console.screen().write_at(1, 1, "not streamed");
  console.screen().draw_box(0, 0, 5, 5, "", 0x4F);
  console.output().print_line({core::Value::text("Numero\xA0")});
  console.output().console_output("\rtail\x07");
  console.stop();
  // The clear, the cursor move, the positioned write and the box leave no bytes. The line break
  // that print_line puts first arrives as a single LF, and the lone CR is kept.
  EXPECT_EQ(out.take(), "\nNumero\xA0\rtail\x07");
  // The model is kept all the same.
  EXPECT_FALSE(console.started());
}

TEST(StdDriver, TakesTheLocalesCharsetOnceAtStart) {
  const char* saved = std::getenv("LC_ALL");
  // Copied at once, because the pointer getenv returned may not survive the setenv calls below.
  std::string kept = saved ? saved : "";
  ::setenv("LC_ALL", "C.UTF-8", 1);
  CapturedOutput out;
  core::Settings settings;
  Console console(settings);
  // Without a third argument the charset comes from the locale. LC_ALL changes to C right after
  // this line, yet the text printed later is still converted to UTF-8.
  ASSERT_FALSE(console.start(std::make_unique<StdDriver>(out.fd(), out.fd())).has_value());
  ::setenv("LC_ALL", "C", 1);
  console.output().print_line({core::Value::text("Firmas.dat n\xC6o encontrado")});
  console.stop();
  if (saved) ::setenv("LC_ALL", kept.c_str(), 1); else ::unsetenv("LC_ALL");
  EXPECT_EQ(out.take(), "\nFirmas.dat n\u00E3o encontrado");
}

TEST(StdDriver, KeepsTheFirstOutputFailureButNotAReaderThatHasGone) {
  // A write to this device fails as if the disk were full.
  const int full = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
  if (full < 0) GTEST_SKIP() << "no /dev/full here";
  int gone[2];
  ASSERT_EQ(::pipe2(gone, O_CLOEXEC), 0);
  ::close(gone[0]);
  // With the read end closed, a write would raise SIGPIPE and end the test process; ignored, it
  // makes the write fail with an error the driver can judge.
  void (*previous)(int) = ::signal(SIGPIPE, SIG_IGN);
  struct Case {
    int fd;
    std::uint16_t failure;
  };
  // The full device must report kDiskFull and keep it after the second write; the pipe whose
  // reader has gone must still report 0.
  for (const Case& c : {Case{full, platform::kDiskFull}, Case{gone[1], 0}}) {
    StdDriver driver(c.fd, c.fd, false);
    EXPECT_EQ(driver.output_failure(), 0);
    driver.stream("lost\r\n");
    driver.stream("lost too");
    EXPECT_EQ(driver.output_failure(), c.failure) << c.fd;
  }
  ::signal(SIGPIPE, previous);
  ::close(gone[1]);
  ::close(full);
}

TEST(StdDriver, WithoutAKeyboardEveryReadAnswersNoneAtOnce) {
  CapturedOutput out;
  core::Settings settings;
  Console console(settings);
  // A console without a driver answers a read as well, with none, instead of failing.
  EXPECT_EQ(console.read_key(std::nullopt).code, KeyCode::none);  // not started
  console.start(std::make_unique<StdDriver>(out.fd(), out.fd()));
  EXPECT_FALSE(console.keyboard_present());
  EXPECT_EQ(console.read_key(std::nullopt).code, KeyCode::none);
}

TEST(TermDriver, ColourBytesBecomeTerminalColours) {
  struct Case {
    std::uint8_t colour;
    const char* sequence;
  };
  // The colour byte counts blue as 1 and red as 4, the terminal the other way round, so 0x01
  // becomes 34 and 0x04 becomes 31. Values from 8 up use the bright ranges: in 0x8E foreground 14
  // becomes 93 and background 8 becomes 100. The standard 0x07 is sent as a plain reset.
  const Case cases[] = {
      {0x07, "\x1b[0m"},          {0x4F, "\x1b[0;97;41m"}, {0x1E, "\x1b[0;93;44m"},
      {0x70, "\x1b[0;30;47m"},    {0x01, "\x1b[0;34;40m"}, {0x04, "\x1b[0;31;40m"},
      {0x8E, "\x1b[0;93;100m"},   {0x35, "\x1b[0;35;46m"},
  };
  for (const Case& c : cases) EXPECT_EQ(colour_sequence(c.colour), c.sequence) << int(c.colour);
}

struct TermOnFile {
  // Declared before the console so that it is destroyed after it: the file is still open while the
  // console is torn down.
  CapturedOutput out;
  core::Settings settings;
  Console console{settings};
  explicit TermOnFile(bool colours = true) {
    TermDriver::Options options;
    options.out_fd = out.fd();
    options.in_fd = out.fd();
    options.utf8 = true;
    options.restore_on_signals = false;
    options.colours = colours;
    EXPECT_FALSE(console.start(std::make_unique<TermDriver>(options)).has_value());
  }
};

TEST(TermDriver, WithoutColoursCellsArePlainOrInReverseVideo) {
  TermOnFile t(false);
  EXPECT_FALSE(t.console.colours());
  EXPECT_NE(t.console.driver()->description().find("no colours"), std::string::npos);
  t.out.take();
  // Batching joins the four texts into one flush. They touch each other, so a single cursor move
  // is enough for the row.
  t.console.screen().begin_display();
  t.console.screen().put_text(2, 4, 0x4F, "box");
  t.console.screen().put_text(2, 7, 0x07, "plain");
  t.console.screen().put_text(2, 12, 0x1F, "choice");
  t.console.screen().put_text(2, 18, 0x0E, "bright");
  t.console.screen().end_display();
  // A background other than black, as in 0x4F and 0x1F, becomes reverse video; 0x07 and 0x0E have
  // a black one and are plain, so the bright foreground is lost. Terminal positions count from 1,
  // which turns row 2, column 4 into 3;5.
  EXPECT_EQ(t.out.take(),
            "\x1b[?25l\x1b[?7l\x1b[3;5H\x1b[0;7mbox\x1b[0mplain\x1b[0;7mchoice\x1b[0mbright"
            "\x1b[?7h\x1b[1;1H\x1b[?25h");
}

TEST(TermDriver, FirstFlushDrawsEveryCellThenOnlyChanges) {
  TermOnFile t;
  std::string first = t.out.take();
  // Not a terminal: the fallback size.
  EXPECT_EQ(t.console.screen().rows(), 25);
  EXPECT_NE(first.find("\x1b[1;1H" + std::string(80, ' ')), std::string::npos);
  EXPECT_NE(first.find("\x1b[25;1H" + std::string(80, ' ')), std::string::npos);
  EXPECT_EQ(first.find("\x1b[2J"), std::string::npos);  // never cleared as a whole

  // Four bytes fill four cells, though each becomes two or three bytes of UTF-8 on its way to the
  // terminal.
  t.console.screen().put_text(2, 4, 0x4F, "\xC6\xDA\xC4\xBF");
  EXPECT_EQ(t.out.take(),
            "\x1b[?25l\x1b[?7l\x1b[3;5H\x1b[0;97;41m\xC3\xA3\xE2\x94\x8C\xE2\x94\x80\xE2\x94\x90"
            "\x1b[0m\x1b[?7h\x1b[1;1H\x1b[?25h");
  t.console.screen().set_cursor(4, 0);
  EXPECT_EQ(t.out.take(), "\x1b[5;1H");
  // The cursor is already there, so nothing is sent.
  t.console.screen().set_cursor(4, 0);
  EXPECT_EQ(t.out.take(), "");
  t.console.screen().set_cursor(40, 0);  // outside: hidden
  EXPECT_EQ(t.out.take(), "\x1b[?25l");
  // The cursor is still hidden, so the new shape waits and is sent together with the position when
  // the cursor is shown again.
  t.console.screen().set_cursor_shape(2);
  t.console.screen().set_cursor(1, 1);
  EXPECT_EQ(t.out.take(), "\x1b[2;2H\x1b[5 q\x1b[?25h");
}

TEST(TermDriver, CellsNeverSendControlBytes) {
  TermOnFile t;
  t.out.take();
  // The length of 7 includes the final zero byte. Each control byte must appear as a printable
  // character, the zero as a blank, so that cell contents cannot act as an escape sequence.
  t.console.screen().put_text(0, 0, 0x07, std::string("\x1b[2J\x07\x9b\x00", 7));
  std::string drawn = t.out.take();
  EXPECT_EQ(drawn.find("\x1b[2J"), std::string::npos);
  EXPECT_NE(drawn.find("\xE2\x86\x90[2J\xE2\x80\xA2\xC3\xB8 "), std::string::npos);  // ←[2J•ø
}

TEST(TermDriver, StopGivesTheCursorBackAndNeverClears) {
  TermOnFile t;
  t.console.output().print_line({core::Value::text("kept")});
  t.console.screen().set_cursor_shape(0);
  t.console.screen().begin_display();
  t.console.screen().write_at(5, 0, "held");
  t.out.take();
  t.console.stop();
  std::string last = t.out.take();
  // The held batch is shown, then the terminal's own cursor comes back
  // where the program left it, and the prompt takes the next row.
  EXPECT_NE(last.find("held"), std::string::npos);
  // Writing four characters at row 5, column 0 left the cursor at column 4, hence 6;5. That is not
  // the start of a row, so a line break follows.
  EXPECT_TRUE(last.ends_with("\x1b[0m\x1b[0 q\x1b[?25h\x1b[6;5H\r\n")) << last;
  EXPECT_EQ(last.find("\x1b[2J"), std::string::npos);
}

TEST(TermDriver, StopLeavesTheShellsPromptALineOfItsOwn) {
  struct Case {
    int row, column;
    const char* ending;
  };
  const Case cases[] = {
      {3, 7, "\x1b[4;8H\r\n"},
      {3, 0, "\x1b[4;1H"},           // already at a row's start
      {40, 0, "\x1b[25;1H\r\n"},    // outside the screen: below its last row
  };
  for (const Case& c : cases) {
    TermOnFile t;
    t.console.screen().set_cursor(c.row, c.column);
    t.out.take();
    t.console.stop();
    EXPECT_TRUE(t.out.take().ends_with(std::string("\x1b[?25h") + c.ending)) << c.row << c.column;
  }
  // Bytes that went to the terminal past the driver left its cursor at
  // the start of a line: it stays there.
  TermOnFile t;
  // Column 7 would normally bring a position and a line break at the end. Neither may appear here,
  // since the direct write ended with a newline.
  t.console.screen().set_cursor(3, 7);
  t.console.write_direct(t.out.fd(), "a line\n");
  t.out.take();
  t.console.release();
  EXPECT_TRUE(t.out.take().ends_with("\x1b[?25h"));
}

TEST(DriverChoice, GtSwitchElseWhetherOutputIsATerminal) {
  struct Case {
    std::optional<std::string> gt;
    bool terminal;
    DriverKind kind;
  };
  // Names match without regard to case. An unknown or empty name counts as no choice, and then a
  // terminal on the output decides.
  const Case cases[] = {
      {"term", false, DriverKind::term},  {"STD", true, DriverKind::std_stream},
      {std::nullopt, true, DriverKind::term}, {std::nullopt, false, DriverKind::std_stream},
      {"win", true, DriverKind::term},    {"", false, DriverKind::std_stream},
  };
  for (const Case& c : cases) EXPECT_EQ(choose_driver(c.gt, c.terminal), c.kind);
}

TEST(DriverChoice, TerminalTypesThatTakeNoSequences) {
  // The name must equal dumb as a whole: dumber is accepted, while an unset or empty type is
  // refused.
  const std::pair<const char*, bool> cases[] = {
      {nullptr, false}, {"", false}, {"dumb", false},
      {"xterm-256color", true}, {"linux", true}, {"dumber", true},
  };
  for (const auto& [term, takes] : cases) {
    EXPECT_EQ(terminal_type_takes_sequences(term), takes) << (term ? term : "unset");
  }
}

TEST(DriverChoice, InfoWritesTheDescriptionAndANewLine) {
  CapturedOutput out;
  StdDriver driver;
  write_driver_info(driver, out.fd());
  EXPECT_EQ(out.take(), driver.description() + "\n");
  EXPECT_NE(TermDriver().description().find("term"), std::string::npos);
}

TEST(Console, StartFailureIsReportedAndLeavesItStopped) {
  core::Settings settings;
  Console console(settings);
  auto driver = std::make_unique<MemoryDriver>();
  const StartFailure failure{core::kConsoleFailure, "Can't allocate console (output)"};
  driver->fail_start_with(failure);
  EXPECT_EQ(console.start(std::move(driver)), failure);
  EXPECT_FALSE(console.started());
  // After the failed start the screen still refuses work, as one that was never started does.
  EXPECT_FALSE(console.screen().write_console("x"));
}

TEST(Console, StopClosesBatchingFlushesAndRestoresWithoutClearing) {
  core::Settings settings;
  Console console(settings);
  auto memory = std::make_unique<MemoryDriver>();
  MemoryDriver* driver = memory.get();
  console.start(std::move(memory));
  console.output().print_line({core::Value::text("report")});
  console.screen().begin_display();
  // Opened twice on purpose: one stop must close both levels, or the late text would never be
  // drawn.
  console.screen().begin_display();
  console.screen().write_at(3, 0, "late");
  driver->clear_spans();
  console.stop();
  ASSERT_EQ(driver->spans().size(), 1u);
  EXPECT_EQ(driver->spans()[0].characters, "late");
  EXPECT_EQ(driver->shown_row(1).substr(0, 6), "report");
  EXPECT_TRUE(driver->stopped());
  // The driver pointer is still used after stop, so the console has to keep its driver until it is
  // itself destroyed.
  console.stop();  // again: nothing more
  EXPECT_EQ(driver->spans().size(), 1u);
}

TEST(ConsoleDeathTest, ImmediateStopGivesTheTerminalBack) {
  testing_support::TempDir dir;
  std::string path = dir.file("out");
  // The block runs in a child process, which the stop ends with exit code 1. The directory and
  // path are made outside it so that the parent can read the file afterwards.
  EXPECT_EXIT(
      {
        // The stop appends its text to error.log in the working directory.
        testing_support::ScopedCwd cwd(dir.path());
        int fd = ::open(path.c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0600);
        core::Settings settings;
        core::CallStack stack;
        const platform::Directory here;
        core::Unrecoverable unrecoverable(stack, here);
        Console console(settings);
        TermDriver::Options options;
        options.out_fd = fd;
        options.utf8 = true;
        console.start(std::make_unique<TermDriver>(options));
        console.register_stop_hooks(unrecoverable);
        console.screen().set_cursor_shape(0);
        unrecoverable.stop(core::kConsoleFailure, std::string("Can't allocate console"));
      },
      ::testing::ExitedWithCode(1), "Can't allocate console");
  std::string written = testing_support::read_file(path);
  // The three sequences are 4, 5 and 6 bytes long, 15 in all: colours reset, cursor shape reset,
  // cursor shown.
  EXPECT_EQ(written.substr(written.size() - 15), "\x1b[0m\x1b[0 q\x1b[?25h");
}

}  // namespace
}  // namespace console
