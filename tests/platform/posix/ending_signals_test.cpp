// The ending signals' chain of actions, run in a child process that the
// signal ends: which actions ran, in which order, and how the child ended.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "platform/directory.h"
#include "platform/ending_signals.h"
#include "platform/replacement_file.h"
#include "platform/side_file_signals.h"
#include "platform/terminal_modes.h"
#include "support/test_support.h"

namespace platform {
namespace {

using testing_support::TempDir;

// The actions write their letter to the pipe the child's end is told by.
int g_told = -1;
void tell_a() { [[maybe_unused]] const ssize_t n = ::write(g_told, "A", 1); }
void tell_b() { [[maybe_unused]] const ssize_t n = ::write(g_told, "B", 1); }
void tell_c() { [[maybe_unused]] const ssize_t n = ::write(g_told, "C", 1); }
void tell(const char* text) {
  [[maybe_unused]] const ssize_t n = ::write(g_told, text, std::char_traits<char>::length(text));
}

struct Ending {
  int signal = 0;      // the signal that ended the child; 0: it exited
  std::string told;    // what its actions wrote, in order
};

// Runs `scenario` in a child; one that comes back exits with 0.
Ending run_child(const std::function<void()>& scenario) {
  int ends[2];
  if (::pipe(ends) != 0) return {};
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(ends[0]);
    g_told = ends[1];
    scenario();
    ::_exit(0);
  }
  ::close(ends[1]);
  Ending ending;
  char bytes[64];
  ssize_t n;
  while ((n = ::read(ends[0], bytes, sizeof bytes)) > 0) ending.told.append(bytes, n);
  ::close(ends[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  if (WIFSIGNALED(status)) ending.signal = WTERMSIG(status);
  return ending;
}

void ignore(int signal_number) { std::signal(signal_number, SIG_IGN); }

TEST(EndingSignals, RunTheActionsPresentLastAddedFirstThenEndAsTheSignalWould) {
  struct Case {
    const char* what;
    std::function<void()> scenario;
    Ending expected;
  };
  const Case cases[] = {
      {"the first taken out before the second (the exit path's order)",
       [] {
         std::optional<OnEndingSignal> restore(tell_a);
         const OnEndingSignal remover(tell_b);
         restore.reset();
         ::raise(SIGINT);
       },
       {SIGINT, "B"}},
      {"three, the middle one taken out",
       [] {
         const OnEndingSignal a(tell_a);
         std::optional<OnEndingSignal> b(tell_b);
         const OnEndingSignal c(tell_c);
         b.reset();
         ::raise(SIGTERM);
       },
       {SIGTERM, "CA"}},
      {"one added again after the others",
       [] {
         std::optional<OnEndingSignal> a(tell_a);
         const OnEndingSignal b(tell_b);
         a.reset();
         a.emplace(tell_a);
         ::raise(SIGQUIT);
       },
       {SIGQUIT, "AB"}},
      {"every action taken out: the signal's own action again",
       [] {
         { const OnEndingSignal a(tell_a); }
         ::raise(SIGHUP);
         tell("still here");
       },
       {SIGHUP, ""}},
      {"a signal ignored when the first action came stays ignored",
       [] {
         ignore(SIGINT);
         const OnEndingSignal a(tell_a);
         ::raise(SIGINT);
         tell("still here");
       },
       {0, "still here"}},
      {"a signal during a whole write waits for its end",
       [] {
         const OnEndingSignal a(tell_a);
         const WholeWrite whole;
         ::raise(SIGINT);
         tell("written whole ");
       },
       {SIGINT, "written whole A"}},
      {"a second signal during a whole write does not wait",
       [] {
         const OnEndingSignal a(tell_a);
         const WholeWrite whole;
         ::raise(SIGINT);
         ::raise(SIGTERM);
         tell("written whole ");
       },
       {SIGTERM, "A"}},
      {"a hang-up ends the process even where its signal is ignored",
       [] {
         ignore(SIGHUP);
         const OnEndingSignal a(tell_a);
         const OnEndingSignal b(tell_b);
         end_as_on_hang_up();
       },
       {SIGHUP, "BA"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Ending ending = run_child(c.scenario);
    EXPECT_EQ(ending.signal, c.expected.signal);
    EXPECT_EQ(ending.told, c.expected.told);
  }
}

// The report's order: the terminal's restore, then the side files'
// remover; the restore taken out when the console stops. A signal during
// a later write still removes the side file.
TEST(EndingSignals, RemoveASideFileAfterTheTerminalsRestoreWasTakenOut) {
  TempDir dir;
  const Ending ending = run_child([&] {
    std::optional<SignalRestore> restore(std::in_place, g_told, "reset");
    remove_side_files_on_ending_signals();
    restore.reset();
    if (::chdir(dir.path().c_str()) != 0) ::_exit(2);
    const Directory here;
    ReplacementFile file(here, "OUT.TXT", "_OUT.TXT");
    if (!file.is_open() || !std::filesystem::exists(dir.file("_OUT.TXT"))) ::_exit(2);
    ::raise(SIGINT);
  });
  EXPECT_EQ(ending.signal, SIGINT);
  EXPECT_EQ(ending.told, "");
  EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

}  // namespace
}  // namespace platform
