/*
 * Checks the entry that the error handler adds to the trace file: a head naming the handler and
 * its callers, then one line for each value and a blank line. Each test builds a call stack, moves
 * into a temporary directory and reads the file back, because the trace file is named relative to
 * the current directory. The settings decide whether an entry is written, to which file and with
 * how much of the stack.
 */
#include "errors/trace_entry.h"

#include <filesystem>

#include <gtest/gtest.h>

#include "support/test_support.h"

namespace errors {
namespace {

using testing_support::read_file;

// MAIN(16) -> default_error_handler(0), the handler writing the trace.
struct HandlerStack {
  // The stack must stay the first member: members are initialised in the order of declaration, and
  // both activations take a reference to it.
  core::CallStack stack;
  core::Activation main{stack, "MAIN", "quillmark"};
  bool main_at_line = (stack.set_line(16), true);
  core::Activation handler{stack, "default_error_handler", "runtime"};
};

const core::ValueList kValues = {core::Value::text("Error system failure!"),
                                 core::Value::text("free_disk_space"), core::Value::whole(0)};

// This tail follows the head whatever the stack setting is. The number is padded to ten places,
// and the blank line closes the entry.
const char* const kValueLines =
    "Type: C >>>Error system failure!<<<\r\n"
    "Type: C >>>free_disk_space<<<\r\n"
    "Type: N >>>         0<<<\r\n"
    "\r\n";

TEST(TraceEntry, NamesTheHandlerItsCallersAndTheValues) {
  testing_support::TempDir dir;
  testing_support::ScopedCwd cwd(dir.path());
  testing_support::write_file("trace.log", "before\r\n");
  core::Settings settings;
  HandlerStack s;
  write_trace_entry(platform::Directory(), settings, s.stack, kValues);
  // The earlier content has to survive, since an entry is appended to the file.
  EXPECT_EQ(read_file("trace.log"),
            std::string("before\r\n"
                        "[runtime->default_error_handler] (0) Called from: \r\n") +
                std::string(30, ' ') + "quillmark->MAIN(16)\r\n" + kValueLines);
}

TEST(TraceEntry, TraceStackDecidesHowMuchOfTheStackIsWritten) {
  struct Case {
    std::int64_t levels;
    std::string head;
  } cases[] = {
      {1, "[runtime->default_error_handler] (0)\r\n"},
      {0, ""},
  };
  // One level leaves the handler without "Called from", and zero drops the head altogether, but
  // the values are written in both cases.
  for (const Case& c : cases) {
    testing_support::TempDir dir;
    testing_support::ScopedCwd cwd(dir.path());
    core::Settings settings;
    settings.put(core::setting::tracestack, core::Value::whole(c.levels));
    settings.put(core::setting::tracefile, core::Value::text("my.trc"));
    HandlerStack s;
    write_trace_entry(platform::Directory(), settings, s.stack, kValues);
    EXPECT_EQ(read_file("my.trc"), c.head + kValueLines) << c.levels;
  }
}

TEST(TraceEntry, HandlerWithoutCallerEndsItsLine) {
  testing_support::TempDir dir;
  testing_support::ScopedCwd cwd(dir.path());
  core::Settings settings;
  core::CallStack stack;
  core::Activation handler(stack, "default_error_handler", "runtime");
  write_trace_entry(platform::Directory(), settings, stack, {});
  // With no values, the closing blank line is still written.
  EXPECT_EQ(read_file("trace.log"), "[runtime->default_error_handler] (0)\r\n\r\n");
}

TEST(TraceEntry, NothingWhenTracingIsOff) {
  testing_support::TempDir dir;
  testing_support::ScopedCwd cwd(dir.path());
  core::Settings settings;
  settings.put(core::setting::trace, core::Value::logical(false));
  HandlerStack s;
  write_trace_entry(platform::Directory(), settings, s.stack, kValues);
  // Not even an empty file may be left behind.
  EXPECT_FALSE(std::filesystem::exists("trace.log"));
}

}  // namespace
}  // namespace errors
