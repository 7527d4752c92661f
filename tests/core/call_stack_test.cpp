#include "core/call_stack.h"

#include <gtest/gtest.h>

namespace core {
namespace {

TEST(CallStack, ActivationsBracketEveryCallWithTheStoreHooks) {
  CallStack stack;
  std::vector<std::string> log;
  std::size_t base = 0;
  stack.set_activation_hooks({[&] {
                                log.push_back("enter");
                                return base++;
                              },
                              [&](std::size_t saved) {
                                log.push_back("leave " + std::to_string(saved));
                              }});
  call_routine(stack, "MAIN", "quillmark", [&] {
    EXPECT_EQ(stack.frame(0).name, "MAIN");
    call_routine(stack, "LESENHA", "quillmark", [&] {
      EXPECT_EQ(stack.depth(), 2u);
      EXPECT_EQ(stack.frame(1).name, "MAIN");
    });
  });
  EXPECT_EQ(stack.depth(), 0u);
  EXPECT_EQ(log, (std::vector<std::string>{"enter", "enter", "leave 1", "leave 0"}));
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
