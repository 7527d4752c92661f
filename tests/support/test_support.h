// Helpers shared by the tests: temporary directories and file bytes.
#pragma once

#include <ctime>
#include <filesystem>
#include <optional>
#include <string>

namespace testing_support {

// A fresh directory, removed with everything in it at the end of the test.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }
  std::string file(const std::string& name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

// A fresh directory that a death test's statement shares with the test
// around it. Where the statement runs in a new start of the test program
// (always on Windows), the test body runs again up to the statement; there
// this object finds the first run's directory through an environment
// variable instead of making one of its own.
class DeathTestDir {
 public:
  DeathTestDir();
  ~DeathTestDir();
  DeathTestDir(const DeathTestDir&) = delete;
  DeathTestDir& operator=(const DeathTestDir&) = delete;
  const std::filesystem::path& path() const { return path_; }
  std::string file(const std::string& name) const { return (path_ / name).string(); }

 private:
  std::optional<TempDir> owned_;  // empty in the statement's own process
  std::filesystem::path path_;
};

// Changes the working directory for the lifetime of the object.
class ScopedCwd {
 public:
  explicit ScopedCwd(const std::filesystem::path& dir);
  ~ScopedCwd();

 private:
  std::filesystem::path previous_;
};

void write_file(const std::string& path, const std::string& bytes);
std::string read_file(const std::string& path);
// Modification time with nanoseconds, to prove a file was not touched.
struct timespec modification_time(const std::string& path);
bool same_time(const struct timespec& a, const struct timespec& b);

}  // namespace testing_support
