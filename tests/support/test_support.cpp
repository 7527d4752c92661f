/*
 * Gives tests temporary directories, a scoped working directory, and whole-file reads, writes and
 * time stamps. Constructors and file helpers throw on failure so that a test does not go on with a
 * bad setup, while the destructors ignore errors, since they may run during unwinding.
 */
#include "support/test_support.h"

#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>
#include <stdlib.h>
#include <sys/stat.h>

namespace testing_support {

#ifdef _WIN32
// No mkdtemp here: a random name, taken only when the directory is new.
TempDir::TempDir() {
  std::random_device seed;
  std::mt19937_64 random(seed());
  for (int attempt = 0; attempt < 100; ++attempt) {
    const auto candidate =
        std::filesystem::temp_directory_path() / ("qm-test-" + std::to_string(random() % 1000000000));
    // False means that the directory already exists, so another name is drawn, up to 100 times.
    if (std::filesystem::create_directory(candidate)) {
      path_ = candidate;
      return;
    }
  }
  throw std::runtime_error("cannot make a temporary directory");
}
#else
TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "qm-test-XXXXXX").string();
  // mkdtemp replaces the X's in place, so `pattern` holds the real path afterwards.
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}
#endif

TempDir::~TempDir() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

ScopedCwd::ScopedCwd(const std::filesystem::path& dir)
    : previous_(std::filesystem::current_path()) {
  std::filesystem::current_path(dir);
}

ScopedCwd::~ScopedCwd() {
  std::error_code ignored;
  std::filesystem::current_path(previous_, ignored);
}

void write_file(const std::string& path, const std::string& bytes) {
  // Binary mode keeps the bytes exact; text mode on Windows would translate line ends.
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path);
}

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

struct timespec modification_time(const std::string& path) {
#ifdef _WIN32
  // The file system's own time stamp, in its 100-nanosecond units.
  std::error_code failed;
  const auto stamp = std::filesystem::last_write_time(path, failed);
  if (failed) throw std::runtime_error("cannot stat " + path);
  // Ten million ticks make a second: 25000003 ticks give 2 seconds and 5000003 * 100 = 500000300
  // nanoseconds.
  const auto ticks = stamp.time_since_epoch().count();
  struct timespec time {};
  time.tv_sec = static_cast<decltype(time.tv_sec)>(ticks / 10000000);
  time.tv_nsec = static_cast<long>((ticks % 10000000) * 100);
  return time;
#else
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) throw std::runtime_error("cannot stat " + path);
  return st.st_mtim;
#endif
}

bool same_time(const struct timespec& a, const struct timespec& b) {
  return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

}  // namespace testing_support
