// A check run in a child process without the privileges of root, which
// would open any file: as user nobody when the tests run as root. POSIX
// only.
#pragma once

#include <grp.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <vector>

namespace testing_support {

// The user who owns nothing.
constexpr uid_t kNobody = 65534;

// Runs `check` (answering an exit code) in the child, member of `groups`
// besides nobody's own; answers the child's exit code, 99 when it could
// not drop root's privileges, -1 when it did not exit.
template <typename Check>
int run_unprivileged(Check check, const std::vector<gid_t>& groups = {}) {
  const pid_t child = ::fork();
  if (child == 0) {
    if (::getuid() == 0 && (::setgroups(groups.size(), groups.data()) != 0 ||
                            ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)) {
      ::_exit(99);
    }
    ::_exit(check());
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace testing_support
