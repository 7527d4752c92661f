#include "core/call_stack.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace core {
namespace {

// A keeper of privates that only counts them: `make` adds privates,
// `release_all` empties the stack as releasing all variables does, and each
// release of an activation's privates is logged with the depth then.
struct CountingKeeper final : PrivateKeeper {
  explicit CountingKeeper(const CallStack& s) : stack(s) {}
  void make(std::size_t n) { figures_.count += n; }
  void release_all() {
    ++figures_.releases;
    figures_.base = 0;
    figures_.count = 0;
  }
  std::size_t base() const { return figures_.base; }
  std::size_t count() const { return figures_.count; }
  void release_privates_above_base() override {
    log.push_back("release " + std::to_string(figures_.count - figures_.base) + " at " +
                  std::to_string(stack.depth()));
    figures_.count = figures_.base;
  }
  const CallStack& stack;
  std::vector<std::string> log;
};

TEST(CallStack, EveryActivationKeepsThePrivatesItMadeAndReleasesThemOnExit) {
  CallStack stack;
  CountingKeeper keeper(stack);
  stack.set_private_keeper(&keeper);
  keeper.make(2);  // made outside any routine
  call_routine(stack, "MAIN", "quillmark", [&] {
    EXPECT_EQ(stack.frame(0).name, "MAIN");
    EXPECT_EQ(keeper.base(), 2u);
    keeper.make(3);
    call_routine(stack, "LESENHA", "quillmark", [&] {
      EXPECT_EQ(stack.depth(), 2u);
      EXPECT_EQ(stack.frame(1).name, "MAIN");
      EXPECT_EQ(keeper.base(), 5u);
    });
    // An activation that made none calls nothing.
    EXPECT_TRUE(keeper.log.empty());
    EXPECT_EQ(keeper.base(), 2u);
    call_routine(stack, "LESENHA", "quillmark", [&] { keeper.make(1); });
    EXPECT_EQ(keeper.count(), 5u);
  });
  EXPECT_EQ(stack.depth(), 0u);
  EXPECT_EQ(keeper.log, (std::vector<std::string>{"release 1 at 2", "release 3 at 1"}));
  EXPECT_EQ(keeper.base(), 0u);
  EXPECT_EQ(keeper.count(), 2u);

  // Unwinding by a quit releases as well; a release of all variables in
  // between empties the saved bases, so the outer routine ends on base 0.
  keeper.log.clear();
  EXPECT_THROW(call_routine(stack, "MAIN", "quillmark",
                            [&] {
                              keeper.make(4);
                              call_routine(stack, "inner", "runtime", [&] {
                                keeper.release_all();
                                keeper.make(1);
                                stack.request_quit();
                              });
                            }),
               QuitUnwind);
  EXPECT_EQ(keeper.log, (std::vector<std::string>{"release 1 at 2"}));
  EXPECT_EQ(keeper.base(), 0u);
  EXPECT_EQ(stack.depth(), 0u);
}

constexpr Frame kSkipRecords = leaf_frame("skip_records");
constexpr Frame kGoTop = leaf_frame("go_top");

// The names on the stack, innermost first, each with its line.
std::vector<std::string> named(const CallStack& stack) {
  std::vector<std::string> names;
  for (std::size_t i = 0; i < stack.depth(); ++i)
    names.push_back(std::string(stack.frame(i).name) + "(" + std::to_string(stack.frame(i).line) +
                    ")");
  return names;
}

// A leaf service is named on the stack like any routine, keeps the
// caller's private base, and a quit requested while it ran (inside the
// handler) ends the caller once it returns.
TEST(CallStack, ALeafServiceIsNamedAndLeavesThePrivatesAlone) {
  CallStack stack;
  CountingKeeper keeper(stack);
  stack.set_private_keeper(&keeper);
  std::vector<int> steps;
  EXPECT_THROW(call_routine(stack, "MAIN", "quillmark",
                            [&] {
                              keeper.make(3);
                              stack.set_line(25);
                              call_leaf_service(stack, kSkipRecords, [&] {
                                ASSERT_EQ(stack.depth(), 2u);
                                EXPECT_EQ(stack.frame(0).name, "skip_records");
                                EXPECT_EQ(stack.frame(0).module, kRuntimeModule);
                                EXPECT_EQ(stack.frame(0).line, 0);
                                EXPECT_EQ(stack.frame(1).line, 25);
                                EXPECT_EQ(keeper.base(), 0u);
                                stack.enter_handler();
                                stack.request_quit();
                                stack.leave_handler();
                                steps.push_back(1);
                              });
                              steps.push_back(99);
                            }),
               QuitUnwind);
  EXPECT_EQ(steps, (std::vector<int>{1}));
  EXPECT_EQ(keeper.log, (std::vector<std::string>{"release 3 at 1"}));
  EXPECT_EQ(stack.depth(), 0u);
}

// Whatever runs inside a leaf service (an error handler, another leaf)
// finds the leaf named beneath it, on every way out of it too; once the
// leaf returns, the stack is as it was before it.
TEST(CallStack, WhatRunsInsideALeafFindsItBeneath) {
  CallStack stack;
  std::vector<std::vector<std::string>> seen;
  call_routine(stack, "MAIN", "quillmark", [&] {
    stack.set_line(25);
    call_leaf_service(stack, kSkipRecords, [&] {
      call_routine(stack, "handler", "runtime", [&] {
        stack.set_line(3);
        seen.push_back(named(stack));
      });
      seen.push_back(named(stack));
      call_leaf_service(stack, kGoTop, [&] { seen.push_back(named(stack)); });
      seen.push_back(named(stack));
    });
    seen.push_back(named(stack));
    EXPECT_THROW(call_leaf_service(stack, kGoTop,
                                   [&] {
                                     call_routine(stack, "handler", "runtime",
                                                  [&] { throw QuitUnwind{}; });
                                   }),
                 QuitUnwind);
    seen.push_back(named(stack));
  });
  EXPECT_EQ(seen, (std::vector<std::vector<std::string>>{
                      {"handler(3)", "skip_records(0)", "MAIN(25)"},
                      {"skip_records(0)", "MAIN(25)"},
                      {"go_top(0)", "skip_records(0)", "MAIN(25)"},
                      {"skip_records(0)", "MAIN(25)"},
                      {"MAIN(25)"},
                      {"MAIN(25)"},
                  }));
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
