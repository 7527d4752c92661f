// A small file system of its own mounted on a directory for one test, to
// see what the program does when the disk is full or read-only. Mounting
// needs the right to; a test skips when mounted() is false.
#pragma once

#include <string>

namespace testing_support {

class SmallFileSystem {
 public:
  SmallFileSystem(const std::string& directory, const std::string& size);
  ~SmallFileSystem();
  SmallFileSystem(const SmallFileSystem&) = delete;
  SmallFileSystem& operator=(const SmallFileSystem&) = delete;

  bool mounted() const { return mounted_; }
  bool make_read_only();

 private:
  std::string directory_;
  bool mounted_ = false;
};

}  // namespace testing_support
