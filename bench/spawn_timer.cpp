// Runs one program once and tells how long it took and how much memory it
// held at its peak:
//
//   spawn_timer DIR PROGRAM [ARGUMENTS...]
//
// prints "WALL_US CPU_US PEAK_KIB EXIT_STATUS" on one line. The program runs
// in DIR with its standard streams on the null device. The wall time runs
// from just before the fork to the moment the program has been waited for,
// so a start and an end cost what they cost; the CPU time is what the
// program itself used (user and system), which a busy machine does not
// stretch the way it stretches the wall time; the peak memory is the
// kernel's figure for the program (its maximum resident set). A program that
// cannot be started exits 127, one ended by a signal gives 128 + the signal.
// The timer's own exit code is 0 once it has printed the line, 2 on misuse.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <ctime>

namespace {

constexpr int kCannotStart = 127;
constexpr int kSignalBase = 128;

long long microseconds(const timeval& t) {
  return static_cast<long long>(t.tv_sec) * 1000000 + t.tv_usec;
}

long long now_us() {
  timespec t{};
  ::clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<long long>(t.tv_sec) * 1000000 + t.tv_nsec / 1000;
}

// In the child: the directory, the null device on 0, 1 and 2, the program.
[[noreturn]] void become(const char* dir, char** argv) {
  int null = ::open("/dev/null", O_RDWR);
  if (null < 0 || ::chdir(dir) != 0) ::_exit(kCannotStart);
  for (int fd = 0; fd <= 2; ++fd) ::dup2(null, fd);
  if (null > 2) ::close(null);
  ::execv(argv[0], argv);
  ::_exit(kCannotStart);
}

int exit_status(int status) {
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return kSignalBase + WTERMSIG(status);
  return kCannotStart;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: spawn_timer DIR PROGRAM [ARGUMENTS...]\n");
    return 2;
  }
  long long start = now_us();
  pid_t child = ::fork();
  if (child < 0) {
    std::perror("spawn_timer: fork");
    return 2;
  }
  if (child == 0) become(argv[1], argv + 2);
  int status = 0;
  rusage usage{};
  pid_t waited;
  do {
    waited = ::wait4(child, &status, 0, &usage);
  } while (waited < 0 && errno == EINTR);
  long long elapsed = now_us() - start;
  if (waited < 0) {
    std::perror("spawn_timer: wait4");
    return 2;
  }
  std::printf("%lld %lld %ld %d\n", elapsed,
              microseconds(usage.ru_utime) + microseconds(usage.ru_stime), usage.ru_maxrss,
              exit_status(status));
  return 0;
}
