#include "core/call_stack.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace core {
namespace {

// Logs each activation's entry and exit with the depth of the stack then.
struct LoggingObserver final : ActivationObserver {
  explicit LoggingObserver(const CallStack& s) : stack(s) {}
  void enter_activation() override { log.push_back("enter " + std::to_string(stack.depth())); }
  void leave_activation() override { log.push_back("leave " + std::to_string(stack.depth())); }
  const CallStack& stack;
  std::vector<std::string> log;
};

TEST(CallStack, ActivationsBracketEveryCallWithTheObserver) {
  CallStack stack;
  LoggingObserver observer(stack);
  stack.set_activation_observer(&observer);
  call_routine(stack, "MAIN", "quillmark", [&] {
    EXPECT_EQ(stack.frame(0).name, "MAIN");
    call_routine(stack, "LESENHA", "quillmark", [&] {
      EXPECT_EQ(stack.depth(), 2u);
      EXPECT_EQ(stack.frame(1).name, "MAIN");
    });
  });
  EXPECT_EQ(stack.depth(), 0u);
  EXPECT_EQ(observer.log,
            (std::vector<std::string>{"enter 0", "enter 1", "leave 2", "leave 1"}));
  // Unwinding by a quit leaves every activation as well.
  observer.log.clear();
  EXPECT_THROW(call_routine(stack, "MAIN", "quillmark", [&] { stack.request_quit(); }),
               QuitUnwind);
  EXPECT_EQ(observer.log, (std::vector<std::string>{"enter 0", "leave 1"}));
  EXPECT_EQ(stack.depth(), 0u);
}

TEST(CallStack, NestingBeyondTheReservedFramesKeepsEveryFrame) {
  CallStack stack;
  const int deepest = static_cast<int>(CallStack::kReservedFrames) * 2 + 5;
  std::function<void(int)> nest = [&](int level) {
    call_routine(stack, "LEVEL", "quillmark", [&] {
      stack.set_line(level);
      if (level < deepest) {
        nest(level + 1);
        return;
      }
      ASSERT_EQ(stack.depth(), static_cast<std::size_t>(deepest));
      for (int i = 0; i < deepest; ++i) EXPECT_EQ(stack.frame(static_cast<std::size_t>(i)).line, deepest - i);
    });
  };
  nest(1);
  EXPECT_EQ(stack.depth(), 0u);
}

TEST(CallStack, QuitUnwindsAndNothingAfterItRuns) {
  CallStack stack;
  std::vector<int> steps;
  EXPECT_THROW(call_routine(stack, "MAIN", "quillmark",
                            [&] {
                              steps.push_back(1);
                              call_routine(stack, "inner", "runtime", [&] {
                                steps.push_back(2);
                                stack.request_quit();
                                steps.push_back(99);
                              });
                              steps.push_back(99);
                            }),
               QuitUnwind);
  EXPECT_EQ(steps, (std::vector<int>{1, 2}));
  EXPECT_EQ(stack.depth(), 0u);
}

TEST(CallStack, InsideAHandlerTheQuitIsOnlyRequestedUntilTheCallReturns) {
  CallStack stack;
  int after = 0;
  EXPECT_THROW(call_routine(stack, "MAIN", "quillmark",
                            [&] {
                              stack.enter_handler();
                              stack.request_quit();
                              ++after;  // still inside the handler
                              stack.leave_handler();
                            }),
               QuitUnwind);
  EXPECT_EQ(after, 1);
}

TEST(CallStack, ResultOfARoutineIsGivenBack) {
  CallStack stack;
  EXPECT_EQ(call_routine(stack, "f", "m", [] { return 42; }), 42);
}

}  // namespace
}  // namespace core
