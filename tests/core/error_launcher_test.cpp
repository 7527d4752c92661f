/*
 * Follows an error from its numeric code to the answer the raiser gets. make_error fills a record
 * from the codes and the call stack; launch_error hands it to the installed handler and turns the
 * handler's value into retry or default, if the record's flags allow that. The raise functions
 * take the codes instead of a finished record. Outcomes that end the process are checked in child
 * processes.
 */
#include "core/error_launcher.h"

#include <gtest/gtest.h>

#include "core/change_setting.h"
#include "core/error_codes.h"
#include "core/error_messages.h"
#include "core/services.h"

namespace core {
namespace {

TEST(ErrorMessages, TableEntriesSitWhereTheCodesLookForThem) {
  EXPECT_EQ(general_code_description(kUnknownError), "Unknown error");
  EXPECT_EQ(general_code_description(kVariableDoesNotExist), "Variable does not exist");
  EXPECT_EQ(general_code_description(9), "");
  EXPECT_EQ(general_code_description(kWorkareaNotInUse), "Workarea not in use");
  EXPECT_EQ(general_code_description(kInvalidSelf), "Invalid self");
  EXPECT_EQ(error_message_entry(90), "Unrecoverable error %lu: ");
  EXPECT_EQ(error_message_entry(kTooManyHandlerCalls - kUnrecoverableCodeOffset),
            "Too many recursive error handler calls");
  // An unrecoverable code is looked up less an offset: 9022 - 8910 is entry 112.
  EXPECT_EQ(error_message_entry(9022 - 8910), "Memory buffer overflow");
  EXPECT_EQ(error_message_entry(119), "");
  EXPECT_EQ(error_message_entry(-1), "");
}

TEST(RuntimeError, FlagsAndLogicalFieldsAgree) {
  RuntimeError e;
  e.set_can_retry(true);
  EXPECT_EQ(e.flags(), 1u);
  // 6 is 2 + 4, so substitute and default go on, and retry, which is 1, goes off because the flags
  // are replaced as a whole.
  e.set_flags(6);
  EXPECT_FALSE(e.can_retry());
  EXPECT_TRUE(e.can_substitute());
  EXPECT_TRUE(e.can_default());
  e.assign_gencode(21);
  EXPECT_EQ(e.description, "Open error");
}

TEST(ErrorLauncher, NewErrorDescribesTheStackInnermostFirst) {
  Services s;
  Activation main(s.call_stack, "MAIN", "quillmark");
  // Goes to the innermost activation of the moment, so 33 stays with MAIN when LESENHA is entered
  // and gets 50.
  s.call_stack.set_line(33);
  Activation inner(s.call_stack, "LESENHA", "quillmark");
  s.call_stack.set_line(50);
  RuntimeError e = s.errors.make_error(2, "", 1, 1111, std::nullopt, "text_length", 0, 2);
  EXPECT_EQ(e.subsystem, "BASE");
  EXPECT_EQ(e.description, "Argument error");
  EXPECT_EQ(e.procname, "LESENHA");
  EXPECT_EQ(e.procline, 50);
  EXPECT_EQ(e.modulename, "quillmark");
  ASSERT_EQ(e.aastack.size(), 2u);
  EXPECT_EQ(e.aastack[1].name, "MAIN");
  EXPECT_EQ(e.aastack[1].line, 33);
}

TEST(ErrorLauncher, AcceptedAnswersBecomeRetryOrDefault) {
  Services s;
  s.errors.set_error_handler([](RuntimeError&) { return Value::logical(true); });
  RuntimeError e = s.errors.make_error(2, "BASE", 14, 1003, std::nullopt, "X", 0,
                                       flag_can_retry);
  // true is accepted because the record carries flag_can_retry; the launch counts as its first
  // try.
  EXPECT_EQ(s.errors.launch_error(e), ErrorAnswer::answer_retry);
  EXPECT_EQ(e.tries, 1);
  s.errors.set_error_handler([](RuntimeError&) { return Value::logical(false); });
  RuntimeError d = s.errors.make_error(2, "BASE", 21, 2005, std::nullopt, "F", 4,
                                       flag_can_default);
  EXPECT_EQ(s.errors.launch_error(d), ErrorAnswer::answer_default);
  EXPECT_EQ(s.errors.last_os_error(), 4);
  EXPECT_EQ(s.errors.launch_depth(), 0);
}

TEST(ErrorLauncher, SubstituteValueIsGivenBack) {
  Services s;
  s.errors.set_error_handler([](RuntimeError&) { return Value::whole(0); });
  // For 1 % 0 the handler's 0 is taken as the result itself, not as a yes or no.
  auto v = s.errors.raise_base_substitute(5, 1341, "%", {Value::whole(1), Value::whole(0)});
  ASSERT_TRUE(v.has_value());
  EXPECT_EQ(v->as_whole(), 0);
}

TEST(ErrorLauncher, QuitInsideTheHandlerUnwindsTheRaiser) {
  Services s;
  s.errors.set_error_handler([&](RuntimeError&) {
    s.call_stack.request_quit();  // inside the handler: only sets the request
    return Value();
  });
  EXPECT_THROW(s.errors.raise_base(14, 1003, "NUMEMP"), QuitUnwind);
  EXPECT_TRUE(s.call_stack.quit_requested());
  // The mark must be cleared on this way out too, or a later request_quit would only set the
  // request and not unwind.
  EXPECT_FALSE(s.call_stack.handler_running());
}

// Answers the record does not allow, and failures of the handling itself,
// are unrecoverable: a title with the code on standard error, exit code 1.
struct BadLaunch {
  const char* name;
  Value answer;
  unsigned flags;
  // A pattern looked for anywhere in the child's standard error, so part of the message is enough.
  const char* expected;
};

// false is accepted with flag_can_default alone, but not once flag_can_substitute is added, as the
// last row shows.
TEST(ErrorLauncherDeathTest, RefusedAnswersStopTheProcess) {
  const BadLaunch cases[] = {
      {"true without retry", Value::logical(true), flag_can_default,
       "Unrecoverable error 9001: Error recovery failure"},
      {"false without default", Value::logical(false), flag_can_retry,
       "Unrecoverable error 9001: Error recovery failure"},
      {"not a logical", Value::whole(1), flag_can_retry, "Unrecoverable error 9001"},
      {"logical for a substitutable record", Value::logical(false),
       flag_can_substitute | flag_can_default, "Unrecoverable error 9001"},
  };
  for (const BadLaunch& c : cases) {
    SCOPED_TRACE(c.name);
    // The block runs in a child process, so its exit leaves the loop running; a launch_error that
    // returned would fail the case.
    EXPECT_EXIT(
        {
          Services s;
          Value answer = c.answer;
          s.errors.set_error_handler([answer](RuntimeError&) { return answer; });
          RuntimeError e = s.errors.make_error(2, "BASE", 1, 1, std::nullopt, "", 0, c.flags);
          s.errors.launch_error(e);
        },
        ::testing::ExitedWithCode(1), c.expected);
  }
}

TEST(ErrorLauncherDeathTest, NoHandlerAndTooDeepNestingStop) {
  EXPECT_EXIT(
      {
        Services s;
        s.errors.raise_base(1, 1, "");
      },
      ::testing::ExitedWithCode(1), "Unrecoverable error 9002");
  EXPECT_EXIT(
      {
        Services s;
        // A handler that raises again from inside itself, forever.
        s.errors.set_error_handler([&](RuntimeError&) {
          // Does not come back: each raise enters the handler one level deeper until the limit
          // ends the process.
          s.errors.raise_base(1, 1, "");
          return Value::logical(false);
        });
        s.errors.raise_base(1, 1, "");
      },
      ::testing::ExitedWithCode(1), "Unrecoverable error 9003: Too many recursive");
}

TEST(ErrorLauncher, ErrorLoopLimitFollowsTheSetting) {
  Services s;
  change_setting(s, setting::errorloop, Value::whole(0));
  // 0 is not taken as the limit: 8 is in force after it, which leaves room for the three levels
  // below.
  EXPECT_EQ(s.settings.number(setting::errorloop), 8);
  int deepest = 0;
  RuntimeError e = s.errors.make_error(2, "BASE", 1, 1, std::nullopt, "", 0, flag_can_default);
  s.errors.set_error_handler([&](RuntimeError&) {
    deepest = std::max(deepest, s.errors.launch_depth());
    // The first call sees depth 1; the handler launches again at 1 and 2 and stops at 3.
    if (s.errors.launch_depth() < 3) {
      // A copy, because launching changes the record it is given, such as its tries.
      RuntimeError inner = e;
      s.errors.launch_error(inner);
    }
    return Value::logical(false);
  });
  EXPECT_EQ(s.errors.launch_error(e), ErrorAnswer::answer_default);
  EXPECT_EQ(deepest, 3);
}

}  // namespace
}  // namespace core
