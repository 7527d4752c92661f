/*
 * Counts the calls of each named operation and tells the caller what the current one is to do. The
 * first use builds a process-wide plan from the environment, and plan_failure can replace its
 * target later. next_call numbers the call under the plan's lock, writes it to the trace if one is
 * open, and compares it with the one planned call. Without a target or a trace it returns early
 * and counts nothing.
 */
#include "platform/posix/fault_injection.h"

#ifdef QM_FAULTS

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <map>
#include <mutex>
#include <string>

namespace platform::faults {
namespace {

struct Plan {
  std::string operation;
  unsigned long call = 0;  // 0: no failure planned
  Decision decision;
  int trace = -1;          // descriptor of the trace file, or -1
  std::map<std::string, unsigned long> calls;
  std::mutex guard;  // a test program may call from several threads
};

Decision decision_named(const std::string& error) {
  if (error == "short") return Decision{0, true};
  if (error == "EIO") return Decision{EIO, false};
  if (error == "ENOSPC") return Decision{ENOSPC, false};
  if (error == "EACCES") return Decision{EACCES, false};
  if (error == "EPERM") return Decision{EPERM, false};
  if (error == "EEXIST") return Decision{EEXIST, false};
  if (error == "EINVAL") return Decision{EINVAL, false};
  if (error == "EINTR") return Decision{EINTR, false};
  if (error == "ENOMEM") return Decision{ENOMEM, false};
  const struct {
    const char* name;
    int number;
  } signals[] = {{"SIGTERM", SIGTERM}, {"SIGHUP", SIGHUP}, {"SIGINT", SIGINT},
                 {"SIGQUIT", SIGQUIT}, {"SIGKILL", SIGKILL}, {"SIGSTOP", SIGSTOP}};
  for (const auto& s : signals) {
    if (error == s.name) return Decision{0, false, s.number};
  }
  // An error name not listed above still fails the call, as EIO.
  return Decision{EIO, false};
}

// "operation:n:error"; anything else plans nothing.
void read_failure(Plan& plan, const char* text) {
  if (text == nullptr) return;
  const std::string wanted(text);
  const auto first = wanted.find(':');
  // With no first colon the search starts at npos and finds nothing, so the check below covers
  // both cases.
  const auto second = wanted.find(':', first == std::string::npos ? first : first + 1);
  if (first == std::string::npos || second == std::string::npos) return;
  plan.operation = wanted.substr(0, first);
  // For "read:2:EIO" the colons are at 4 and 6, so the number is the one character from 5. Text
  // without leading digits gives 0, which plans no failure.
  plan.call = std::strtoul(wanted.substr(first + 1, second - first - 1).c_str(), nullptr, 10);
  plan.decision = decision_named(wanted.substr(second + 1));
}

Plan& plan() {
  static Plan* read = [] {
    auto* p = new Plan;  // never freed: calls may come during the process's end
    read_failure(*p, std::getenv("QM_FAULT"));
    if (const char* trace = std::getenv("QM_FAULT_TRACE")) {
      // A failed open leaves -1, which turns tracing off.
      p->trace = ::open(trace, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    }
    return p;
  }();
  return *read;
}

void trace_call(const Plan& p, const char* operation, unsigned long call) {
  if (p.trace < 0) return;
  const std::string line = std::string(operation) + " " + std::to_string(call) + "\n";
  // The write may change errno, which the caller must find as it was.
  const int saved = errno;
  [[maybe_unused]] const ssize_t written = ::write(p.trace, line.data(), line.size());
  errno = saved;
}

}  // namespace

Decision next_call(const char* operation) {
  Plan& p = plan();
  if (p.call == 0 && p.trace < 0) return {};  // nothing planned: nothing counted
  const std::lock_guard<std::mutex> lock(p.guard);
  const unsigned long call = ++p.calls[operation];
  // Traced before the signal is raised, so that even a call ended by SIGKILL leaves its line.
  trace_call(p, operation, call);
  // The number must match exactly: with read:2:EIO the second read fails, and the first and third
  // go ahead.
  if (call != p.call || p.operation != operation) return {};
  // Held back while the program holds the ending signals, delivered at once
  // otherwise; either way the call then goes ahead.
  if (p.decision.signal != 0) ::raise(p.decision.signal);
  return p.decision;
}

void plan_failure(const char* operation, unsigned long call, const char* error) {
  Plan& p = plan();
  const std::lock_guard<std::mutex> lock(p.guard);
  p.operation = operation;
  p.call = call;
  p.decision = decision_named(error);
  p.calls.clear();
}

}  // namespace platform::faults

#endif
