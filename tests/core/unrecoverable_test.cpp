/*
 * Checks how the runtime stops when it cannot go on: a title with the code and a body, taken from
 * a given text or from the code's own text, are joined and shown with the call stack on standard
 * error. A given text is also appended to error.log before the process exits with code 1. The
 * tests of a real stop therefore run it in a child process and read the log afterwards; an
 * interception that throws lets one test stay in its own process.
 */
#include "core/unrecoverable.h"

#include <gtest/gtest.h>

#include "core/error_codes.h"
#include "support/test_support.h"

namespace core {
namespace {

TEST(Unrecoverable, PlacesAreFilledWithoutFormatting) {
  EXPECT_EQ(fill_places("Restore failed for: '%s'\n", "NUMEMP", ""),
            "Restore failed for: 'NUMEMP'\n");
  // An inserted text is not scanned again: the "%s" that stands in the result came from the second
  // argument and is not taken for a place.
  EXPECT_EQ(fill_places("%s -> %s", "%d%n", "%s"), "%d%n -> %s");
  // Two arguments fill two places, and a third place stays as written.
  EXPECT_EQ(fill_places("%s %s %s", "a", "b"), "a b %s");
  EXPECT_EQ(fill_places("100%", "a", "b"), "100%");
}

TEST(Unrecoverable, TitleAndBody) {
  EXPECT_EQ(Unrecoverable::title(9100), "Unrecoverable error 9100: ");
  EXPECT_EQ(Unrecoverable::body(9003, std::nullopt, "", ""),
            "Too many recursive error handler calls");
  EXPECT_EQ(Unrecoverable::body(9012, std::nullopt, "MAIN", ""),
            "Can't locate the starting procedure: 'MAIN'");
  // A code without a text of its own gives an empty body instead of failing.
  EXPECT_EQ(Unrecoverable::body(10001, std::nullopt, "", ""), "");
  // A long body is cut, here from 2000 characters to 1023.
  EXPECT_EQ(Unrecoverable::body(1, std::string(2000, 'x'), "", "").size(), 1023u);
}

// The log is the one of the directory the runtime works in, not of the
// process's working directory.
TEST(UnrecoverableDeathTest, AppendsItsTextToTheLogAndListsTheRoutines) {
  testing_support::DeathTestDir dir;
  testing_support::write_file(dir.file("error.log"), "old entry\n");
  // The exit happens in a child process, but the log it writes is on disk, so the parent can check
  // it below. The routines are listed innermost first; restore_memory_file was given no line and
  // shows 0.
  EXPECT_EXIT(
      {
        const platform::Directory where = platform::open_directory(dir.path().string()).directory;
        CallStack stack;
        Activation main(stack, "MAIN", "quillmark");
        stack.set_line(6);
        Activation restore(stack, "restore_memory_file", "runtime");
        Unrecoverable(stack, where).stop(9100, std::string("Restore failed for: '%s'\n"), "NUMEMP");
      },
      ::testing::ExitedWithCode(1),
      "\r\nUnrecoverable error 9100: Restore failed for: 'NUMEMP'\n\r\n"
      "Called from restore_memory_file\\(0\\)\r\nCalled from MAIN\\(6\\)\r\n");
  EXPECT_EQ(testing_support::read_file(dir.file("error.log")),
            "old entry\nRestore failed for: 'NUMEMP'\n");
}

// A name read from a file never drives the terminal on the error stream;
// the log keeps its bytes.
TEST(UnrecoverableDeathTest, ShowsControlsOfANameEscapedAndLogsThemAsTheyAre) {
  testing_support::DeathTestDir dir;
  // Once the pattern's own escapes are undone, the stream must hold the four characters \x1B in
  // place of the escape byte. The backslash at the end of the name is shown once, not doubled.
  EXPECT_EXIT(
      {
        const platform::Directory where = platform::open_directory(dir.path().string()).directory;
        CallStack stack;
        Unrecoverable(stack, where).stop(9100, std::string("Restore failed for: '%s'\n"),
                                         "A\x1b[2J\\");
      },
      ::testing::ExitedWithCode(1), "Restore failed for: 'A\\\\x1B\\[2J\\\\'\n");
  EXPECT_EQ(testing_support::read_file(dir.file("error.log")),
            "Restore failed for: 'A\x1b[2J\\'\n");
}

TEST(UnrecoverableDeathTest, WithoutATextNothingIsLogged) {
  testing_support::DeathTestDir dir;
  // With no activation on the stack, the trace names the exit path instead of a routine.
  EXPECT_EXIT(
      {
        testing_support::ScopedCwd cwd(dir.path());
        CallStack stack;
        const platform::Directory here;
        Unrecoverable(stack, here).stop(kTooManyHandlerCalls);
      },
      ::testing::ExitedWithCode(1), "Too many recursive error handler calls\r\nCalled from the exit path");
  EXPECT_FALSE(std::filesystem::exists(dir.file("error.log")));
}

TEST(Unrecoverable, AnInterceptionTakesTheStopAndNothingIsWritten) {
  testing_support::TempDir dir;
  testing_support::ScopedCwd cwd(dir.path());
  CallStack stack;
  const platform::Directory here;
  Unrecoverable stop(stack, here);
  struct Taken {
    int code;
    std::string message;
  };
  // The interception receives the title and body as one message. It leaves by throwing, so control
  // reaches the catch below and not the line after stop.
  stop.set_interception([](int code, const std::string& message) { throw Taken{code, message}; });
  try {
    stop.stop(9100, std::string("Restore failed for: '%s'\n"), "NUMEMP");
    ADD_FAILURE() << "the stop returned";
  } catch (const Taken& taken) {
    EXPECT_EQ(taken.code, 9100);
    EXPECT_EQ(taken.message, "Unrecoverable error 9100: Restore failed for: 'NUMEMP'\n");
  }
  // The stop was given a text, which would otherwise have been logged.
  EXPECT_FALSE(std::filesystem::exists(dir.file("error.log")));
}

}  // namespace
}  // namespace core
