/*
 * Forks a child that guards a side file with RemovedOnSignal and raises a signal on itself, then
 * checks from the parent how the child ended and whether the file is still there. The file is made
 * before the fork, so both processes mean the same one. The parent waits for the child before it
 * looks at the file.
 */
#include "platform/removal_on_signal.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "support/test_support.h"

namespace platform {
namespace {

using testing_support::TempDir;
using testing_support::write_file;

// Differs from the 0 a child exits with when it outlives the signal, so the two endings can be
// told apart.
constexpr int kHandlerExit = 7;

// What was installed before: ends the process its own way.
void earlier_handler(int) { ::_exit(kHandlerExit); }

// How a child ended: "exit N" or "signal N".
std::string ending(int status) {
  if (WIFEXITED(status)) return "exit " + std::to_string(WEXITSTATUS(status));
  if (WIFSIGNALED(status)) return "signal " + std::to_string(WTERMSIG(status));
  return "?";
}

TEST(RemovedOnSignal, TheFileGoesAndWhatWasInstalledBeforeStillRuns) {
  struct Case {
    const char* what;
    bool earlier;   // a handler was installed before
    bool released;  // the file was released before the signal
    bool removed;
    std::string ending;
  };
  const Case cases[] = {
      {"default action", false, false, true, "signal " + std::to_string(SIGTERM)},
      {"an earlier handler", true, false, true, "exit " + std::to_string(kHandlerExit)},
      {"released", true, true, false, "exit " + std::to_string(kHandlerExit)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    const std::string side = dir.file("_side");
    write_file(side, "cut");
    // The child ends by the signal or by _exit, so its copies of dir and removed are not destroyed
    // there; what happens to the file comes from the signal handling.
    const pid_t child = ::fork();
    if (child == 0) {
      // Must come before the guard is made, or it would not be the earlier handler that the guard
      // has to pass the signal on to.
      if (c.earlier) ::signal(SIGTERM, earlier_handler);
      RemovedOnSignal removed(side);
      if (c.released) removed.release();
      ::raise(SIGTERM);
      ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_EQ(ending(status), c.ending);
    EXPECT_EQ(std::filesystem::exists(side), !c.removed);
  }
}

TEST(RemovedOnSignal, AnIgnoredSignalStaysIgnored) {
  TempDir dir;
  const std::string side = dir.file("_side");
  write_file(side, "cut");
  const pid_t child = ::fork();
  if (child == 0) {
    ::signal(SIGHUP, SIG_IGN);
    // Made while SIGHUP is ignored: the guard must leave that so, and the child reaches its exit
    // with 0.
    RemovedOnSignal removed(side);
    ::raise(SIGHUP);
    ::_exit(0);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  EXPECT_EQ(ending(status), "exit 0");
  EXPECT_TRUE(std::filesystem::exists(side));
}

}  // namespace
}  // namespace platform
