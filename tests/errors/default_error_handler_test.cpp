/*
 * Runs the default error handler inside a whole runtime with its console in memory, and checks
 * what it asks, prints, logs and answers. HandlerRig sets up that runtime and installs the
 * handler, and launch() raises a record through it: a retry or default comes back as the return
 * value, a quit as a QuitUnwind exception. Keys have to be queued with press() before launch(),
 * which returns only when the question is over; with no key queued the question ends in a quit.
 * Results are then read from screen rows, from the streamed bytes or from the files in the rig's
 * directory, and the driver's list of read timeouts tells how often a key was waited for.
 */
#include "errors/default_error_handler.h"

#include <filesystem>
#include <memory>

#include <gtest/gtest.h>

#include "console/memory_driver.h"
#include "core/error_codes.h"
#include "errors/error_log.h"
#include "errors/runtime_log_sources.h"
#include "process/runtime.h"
#include "support/test_support.h"

namespace errors {
namespace {

using console::Key;
using console::KeyCode;
using core::Value;

// The runtime's log sources with a free-space query that can be made to
// fail.
class Sources : public RuntimeLogSources {
 public:
  using RuntimeLogSources::RuntimeLogSources;
  bool fail_free_space = false;
  platform::FreeSpace free_disk_space() override {
    // Zero bytes together with OS error code 5; the nonzero code is what marks the query as
    // failed.
    if (fail_free_space) return {0, 5};
    return RuntimeLogSources::free_disk_space();
  }
};

// The runtime of a process on a console in memory, in a fresh working
// directory for error.log and trace.log, with the default handler
// installed as start-up installs it, but over log sources that the test
// can make fail.
struct RigOptions {
  console::ScreenSize size{25, 80};
  bool full_screen = true;
  bool start_console = true;
  bool noalert = false;
};

process::Switches switches_for(const RigOptions& options) {
  std::vector<std::string> given;
  if (options.noalert) given.push_back("//NOALERT");
  return process::Switches(given, nullptr, nullptr);
}

struct HandlerRig : process::Runtime {
  explicit HandlerRig(RigOptions options = {})
      : process::Runtime(switches_for(options), "quillmark",
                         std::make_unique<console::MemoryDriver>(options.size,
                                                                 options.full_screen)) {
    // The base class was given the driver, so it is taken back here to learn its address before
    // ownership moves on. `driver` does not own anything: the object lives on in the console or,
    // when the console is not started, in `kept`.
    std::unique_ptr<console::ConsoleDriver> made = take_console_driver();
    driver = static_cast<console::MemoryDriver*>(made.get());
    if (options.start_console) {
      EXPECT_FALSE(console.start(std::move(made)).has_value());
    } else {
      kept = std::move(made);
    }
    // Done last, in the constructor body, because the hook is made from `services`, which exists
    // only once the members below have been initialized.
    handle_errors(default_handler_hook(services));
  }

  // Launches a record made in the routine MAIN at `line`, as the services
  // of the report do.
  core::ErrorAnswer launch(std::uint16_t gencode, std::uint16_t subcode,
                           const std::string& operation, std::uint16_t oscode, unsigned flags,
                           core::ValueList args = {}, int line = 16) {
    // MAIN has to be on the call stack before make_error runs, since the record takes its routine
    // and line from there. The level is popped when launch() ends, also when a QuitUnwind passes
    // through.
    core::Activation main(core.call_stack, "MAIN", "quillmark");
    core.call_stack.set_line(line);
    core::RuntimeError error = core.errors.make_error(core::kSeverityError, "BASE", gencode,
                                                      subcode, std::nullopt, operation, oscode,
                                                      flags);
    error.args = std::move(args);
    core::ErrorAnswer answer = core.errors.launch_error(error);
    // Reached only when the handler answers; after a quit last_tries keeps its earlier value.
    last_tries = error.tries;
    return answer;
  }
  void press(std::initializer_list<Key> keys) {
    for (const Key& k : keys) driver->press(k);
  }
  // Gives row `r` without its trailing blanks. On a blank row find_last_not_of returns npos, and
  // npos + 1 wraps to 0, so the result is the empty string.
  std::string row(int r) const {
    std::string text = console.screen().row_text(r);
    return text.substr(0, text.find_last_not_of(' ') + 1);
  }
  std::string log() const { return testing_support::read_file(dir.file("error.log")); }

  // The order of these members matters: cwd is built from dir, and services from sources.
  // Destruction runs in reverse, so the working directory is left before the directory itself goes
  // away.
  testing_support::TempDir dir;
  testing_support::ScopedCwd cwd{dir.path()};
  console::MemoryDriver* driver = nullptr;
  std::unique_ptr<console::ConsoleDriver> kept;
  Sources sources{console, work_areas, "quillmark"};
  HandlerServices services{core, console, work_areas, alert, sources};
  std::uint16_t last_tries = 0;
};

Key letter(char c) { return Key{KeyCode::character, static_cast<std::uint8_t>(c)}; }

constexpr unsigned kRetry = core::flag_can_retry;
constexpr unsigned kDefault = core::flag_can_default;

TEST(DefaultErrorHandler, QuitPrintsTheErrorLinesWritesTheLogAndEnds) {
  HandlerRig rig;
  rig.console.output().print_line({Value::text("Report line")});
  // Two nested batching levels are left open, so the handler must close both, not just one, before
  // its output can show.
  rig.console.screen().begin_display();
  rig.console.screen().begin_display();
  EXPECT_THROW(rig.launch(14, 1003, "NUMEMP", 0, kRetry), core::QuitUnwind);

  EXPECT_EQ(rig.core.error_level.get(), 1);
  EXPECT_TRUE(rig.core.call_stack.quit_requested());
  EXPECT_EQ(rig.core.errors.launch_depth(), 0);
  EXPECT_EQ(rig.row(0), "");
  EXPECT_EQ(rig.row(1), "Report line");
  // The report starts below the program's own last line: message on row 2, a blank row, then the
  // place of the error on row 4.
  EXPECT_EQ(rig.row(2), "Error BASE/1003  Variable does not exist: NUMEMP Arguments: ()");
  EXPECT_EQ(rig.row(3), "");
  EXPECT_EQ(rig.row(4), "Error at ...: MAIN(16) in Module: quillmark");
  EXPECT_EQ(rig.row(5), "");
  // The empty line comes after the log: the cursor is on the row below.
  EXPECT_EQ(rig.console.screen().cursor_row(), 5);
  EXPECT_EQ(rig.console.screen().cursor_col(), 0);
  // Batching was ended: the console shows the lines.
  EXPECT_EQ(rig.console.screen().display_count(), 0u);
  EXPECT_EQ(rig.driver->shown_row(4).substr(0, 13), "Error at ...:");

  std::string log = rig.log();
  EXPECT_NE(log.find("Subsystem Call ....: BASE\r\n"), std::string::npos);
  EXPECT_NE(log.find("Operation .........: NUMEMP\r\n"), std::string::npos);
  EXPECT_NE(log.find("MAIN                  :      16 in Module: quillmark\r\n"),
            std::string::npos);
  // The dump shows the error lines, not the box.
  EXPECT_NE(log.find("\r\n|Error at ...: MAIN(16) in Module: quillmark "), std::string::npos);
  EXPECT_EQ(log.find('\xDA'), std::string::npos);
}

// Retry and Default are offered by their flags, while Quit is in every list. The substitute flag
// adds no choice, as the last case shows.
TEST(DefaultErrorHandler, ChoicesFollowTheRecord) {
  struct Case {
    unsigned flags;
    std::string choices;
  };
  const Case cases[] = {{0, "(Quit) "},
                        {kRetry, "(Quit, Retry) "},
                        {kDefault, "(Quit, Default) "},
                        {kRetry | kDefault, "(Quit, Retry, Default) "},
                        {kRetry | kDefault | core::flag_can_substitute, "(Quit, Retry, Default) "}};
  for (const Case& c : cases) {
    HandlerRig rig({.full_screen = false});
    EXPECT_THROW(rig.launch(1, 1081, "+", 0, c.flags), core::QuitUnwind);
    const std::string asked = "Error BASE/1081  Argument error: + Arguments: () " + c.choices;
    // Only the start of the stream is compared, because the quit goes on to print the final report
    // after the question.
    EXPECT_EQ(rig.driver->streamed().substr(0, asked.size()), asked) << c.flags;
  }
}

TEST(DefaultErrorHandler, RetryAndDefaultReachTheRaiser) {
  const core::ValueList args{Value::text("CONTROLE.OVL"), Value::logical(true)};
  {
    HandlerRig rig({.full_screen = false});
    rig.press({letter('r')});
    EXPECT_EQ(rig.launch(21, 2005, "CONTROLE.OVL", 4, kRetry | kDefault, args, 6),
              core::ErrorAnswer::answer_retry);
    // The retry raised the record's count of tries from 0 to 1; the default answer in the second
    // block leaves it at 0.
    EXPECT_EQ(rig.last_tries, 1);
    EXPECT_EQ(rig.driver->streamed(),
              "Error BASE/2005  Open error: CONTROLE.OVL Arguments: ( [ 1] = Type: C Val: "
              "CONTROLE.OVL [ 2] = Type: L Val: .T.)\r\n(DOS Error 4) (Quit, Retry, Default) r");
    // An answered error leaves no trace of a quit: the error level stays 0 and no quit is
    // requested. OS code 4 does not set the network error either, unlike code 32 in SilentCases.
    EXPECT_EQ(rig.core.error_level.get(), 0);
    EXPECT_FALSE(rig.core.call_stack.quit_requested());
    EXPECT_FALSE(rig.work_areas.network_error());
  }
  {
    HandlerRig rig;
    rig.press({letter('d')});
    EXPECT_EQ(rig.launch(21, 2005, "CONTROLE.OVL", 4, kRetry | kDefault, args, 6),
              core::ErrorAnswer::answer_default);
    EXPECT_EQ(rig.last_tries, 0);
    EXPECT_FALSE(std::filesystem::exists(rig.dir.file("error.log")));
  }
}

TEST(DefaultErrorHandler, EscAsksAgain) {
  HandlerRig rig;
  // Each Esc closes the question without an answer and it is put again. Right then moves from Quit
  // to Retry and Enter takes it, so four keys make four reads.
  rig.press({Key{KeyCode::escape}, Key{KeyCode::escape}, Key{KeyCode::right}, Key{KeyCode::enter}});
  EXPECT_EQ(rig.launch(14, 1003, "NUMEMP", 0, kRetry), core::ErrorAnswer::answer_retry);
  EXPECT_EQ(rig.driver->read_timeouts().size(), 4u);
}

TEST(DefaultErrorHandler, QuitWithAnOsCodeAppendsItToThePrintedMessage) {
  HandlerRig rig;
  // The operation is empty, so the printed message has no colon and name after "Open error". The
  // OS code follows on the same row here, while the question puts it on a line of its own.
  EXPECT_THROW(rig.launch(21, 1001, "", 4, kRetry | kDefault, {}, 20), core::QuitUnwind);
  EXPECT_EQ(rig.row(1), "Error BASE/1001  Open error Arguments: () (DOS Error 4)");
  EXPECT_NE(rig.log().find("Dos Error Code ....: 4\r\n"), std::string::npos);
}

// Some errors are answered without asking. Code 41 with retry allowed is retried, code 21 with OS
// code 32 and code 40 take the default and set the network error, and a division by zero gives 0.
// Where both flags are set, 41 still retries and 21 still defaults.
TEST(DefaultErrorHandler, SilentCases) {
  struct Case {
    std::uint16_t gencode;
    std::uint16_t oscode;
    unsigned flags;
    core::ErrorAnswer answer;
    bool network_error;
  };
  const Case cases[] = {
      {41, 0, kRetry, core::ErrorAnswer::answer_retry, false},
      {41, 0, kRetry | kDefault, core::ErrorAnswer::answer_retry, false},
      {21, 32, kDefault, core::ErrorAnswer::answer_default, true},
      {21, 32, kRetry | kDefault, core::ErrorAnswer::answer_default, true},
      {40, 0, kDefault, core::ErrorAnswer::answer_default, true},
  };
  for (const Case& c : cases) {
    HandlerRig rig;
    // Launched three times to show that the silent answer does not wear off and turn into a
    // question.
    for (int time = 0; time < 3; ++time) {
      EXPECT_EQ(rig.launch(c.gencode, 1001, "x", c.oscode, c.flags), c.answer) << c.gencode;
    }
    EXPECT_EQ(rig.work_areas.network_error(), c.network_error) << c.gencode;
    EXPECT_TRUE(rig.driver->read_timeouts().empty()) << c.gencode;
    EXPECT_EQ(rig.row(1), "") << c.gencode;
    EXPECT_EQ(rig.core.error_level.get(), 0);
  }

  HandlerRig zero;
  core::Activation main(zero.core.call_stack, "MAIN", "quillmark");
  // Raised directly instead of through launch(), because the substitute value is the result to
  // check: 1 / 0 gives a whole 0.
  auto result = zero.core.errors.raise_base_substitute(5, 1340, "/", {Value::whole(1), Value::whole(0)});
  ASSERT_TRUE(result.has_value());
  EXPECT_EQ(*result, Value::whole(0));
  EXPECT_TRUE(zero.driver->read_timeouts().empty());
}

TEST(DefaultErrorHandler, NotSilentWithoutThePermission) {
  // A sharing violation without default, and a lock failure without retry,
  // are shown like any other error.
  struct Case {
    std::uint16_t gencode, oscode;
    unsigned flags;
  };
  for (const Case& c : {Case{21, 32, kRetry}, Case{41, 0, kDefault}, Case{40, 0, 0}}) {
    HandlerRig rig;
    EXPECT_THROW(rig.launch(c.gencode, 1001, "x", c.oscode, c.flags), core::QuitUnwind);
    // One read means the question was shown once; with no key queued it ended in the quit expected
    // above.
    EXPECT_EQ(rig.driver->read_timeouts().size(), 1u);
    EXPECT_FALSE(rig.work_areas.network_error());
  }
}

TEST(DefaultErrorHandler, NoalertGoesStraightToTheFinalReport) {
  HandlerRig rig({.noalert = true});
  // This key would answer Retry if the question were put, so the quit below proves that it was
  // never read.
  rig.press({letter('r')});
  EXPECT_THROW(rig.launch(14, 1003, "NUMEMP", 0, kRetry), core::QuitUnwind);
  EXPECT_TRUE(rig.driver->read_timeouts().empty());
  EXPECT_EQ(rig.row(1), "Error BASE/1003  Variable does not exist: NUMEMP Arguments: ()");
  EXPECT_EQ(rig.core.error_level.get(), 1);
}

TEST(DefaultErrorHandler, CalledFromLinesSkipTheHandlersLevels) {
  HandlerRig rig({.full_screen = false});
  core::Activation main(rig.core.call_stack, "MAIN", "quillmark");
  rig.core.call_stack.set_line(33);
  core::Activation lesenha(rig.core.call_stack, "LESENHA", "quillmark");
  rig.core.call_stack.set_line(50);
  core::Activation len(rig.core.call_stack, "text_length", "runtime");
  EXPECT_THROW(rig.core.errors.raise_base_substitute(1, 1111, "text_length", {Value::whole(1234)}),
               core::QuitUnwind);
  // The question comes first, then the final report with the levels from the innermost outwards.
  // The handler's own levels do not appear. Numbers are right-aligned in ten columns, so 1234 has
  // six blanks in front of it, after the one that follows "Val:".
  EXPECT_EQ(rig.driver->streamed(),
            "Error BASE/1111  Argument error: text_length Arguments: ( [ 1] = Type: N Val:       "
            "1234) (Quit) \r\n"
            "Error BASE/1111  Argument error: text_length Arguments: ( [ 1] = Type: N Val:       "
            "1234)\r\n\r\n"
            "Error at ...: text_length(0) in Module: runtime\r\n"
            "Called from : LESENHA(50) in Module: quillmark\r\n"
            "Called from : MAIN(33) in Module: quillmark\r\n");
  EXPECT_EQ(rig.core.error_level.get(), 1);
}

// A console of one column still asks with the error's choices, on a line.
TEST(DefaultErrorHandler, AConsoleOfOneColumnAsksWithTheErrorsChoices) {
  // The size is rows, then columns. The rig stays in full-screen mode, yet the question goes to
  // the stream.
  HandlerRig rig({.size = {25, 1}});
  rig.press({letter('r')});
  EXPECT_EQ(rig.launch(14, 1003, "NUMEMP", 0, kRetry), core::ErrorAnswer::answer_retry);
  EXPECT_EQ(rig.driver->streamed(),
            "Error BASE/1003  Variable does not exist: NUMEMP Arguments: () (Quit, Retry) r");
}

TEST(DefaultErrorHandler, WithoutAScreenTheAlertNamesTheRoutineAndTheProcessEnds) {
  HandlerRig rig({.start_console = false});
  // Retry and Default are both allowed, but without a started console nobody can choose them and
  // the process quits.
  EXPECT_THROW(rig.launch(21, 2005, "CONTROLE.OVL", 4, kRetry | kDefault), core::QuitUnwind);
  EXPECT_EQ(rig.core.error_level.get(), 1);
  EXPECT_NE(rig.log().find(" Video Screen Dump not available\r\n"), std::string::npos);
  // No screen blinks.
  EXPECT_NE(rig.log().find("SET BLINK..........: .F.\r\n"), std::string::npos);
}

TEST(DefaultErrorHandler, AFailureWhileWritingTheLogIsAnErrorSystemFailure) {
  HandlerRig rig({.full_screen = false});
  rig.sources.fail_free_space = true;
  EXPECT_THROW(rig.launch(14, 1003, "NUMEMP", 0, kRetry), core::QuitUnwind);
  EXPECT_EQ(rig.core.error_level.get(), 1);
  EXPECT_EQ(rig.core.errors.launch_depth(), 0);
  // Both the inner failure and the outer launch have unwound, MAIN included.
  EXPECT_EQ(rig.core.call_stack.depth(), 0u);

  const std::string& shown = rig.driver->streamed();
  const std::string failure =
      "Error system failure!\r\nPlease correct error handler:\r\n"
      "free_disk_space(0) in module: runtime (Ok) ";
  auto at = shown.find(failure);
  ASSERT_NE(at, std::string::npos) << shown;
  // Asked at the cursor, after the error lines; the outer handler then
  // ends with its empty line.
  EXPECT_EQ(shown.find("Error at ...: MAIN(16) in Module: quillmark"), at - 43);
  EXPECT_EQ(shown.substr(at + failure.size()), "\r\n");

  std::string trace = testing_support::read_file(rig.dir.file("trace.log"));
  // The heading is 50 characters, its line end 2 and the indent of the first level 2, which makes
  // 54.
  EXPECT_EQ(trace.substr(0, 54), "[runtime->default_error_handler] (0) Called from: \r\n" + std::string(2, ' '));
  EXPECT_NE(trace.find("runtime->error_handler(0)\r\n"), std::string::npos);
  EXPECT_NE(trace.find("runtime->free_disk_space(0)\r\n"), std::string::npos);
  EXPECT_NE(trace.find("runtime->default_error_handler(0)\r\n"), std::string::npos);
  EXPECT_NE(trace.find("quillmark->MAIN(16)\r\n"), std::string::npos);
  EXPECT_NE(trace.find("Type: C >>>Error system failure!<<<\r\n"
                       "Type: C >>>free_disk_space<<<\r\n"
                       "Type: N >>>         0<<<\r\n"
                       "Type: C >>>runtime<<<\r\n"
                       "Type: C >>>Open error<<<\r\n\r\n"),
            std::string::npos)
      << trace;
  // The entry stops at the failed query and stays in the side file; no log
  // is made of it.
  std::string log = testing_support::read_file(rig.dir.file(kErrorLogSideFile));
  EXPECT_NE(log.find("Available memory...: "), std::string::npos);
  EXPECT_EQ(log.find("Subsystem Call"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(rig.dir.file(kDefaultErrorLog)));
}

}  // namespace
}  // namespace errors
