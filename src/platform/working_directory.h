// Working for a while inside another directory, reached by a plain path.
// The name goes to the system as it is written, past the runtime's
// file-name rules: a backslash or a colon in it is an ordinary character,
// and a name that differs from another only in letter case names its own
// directory. Relative names opened meanwhile are found in that directory.
#pragma once

#include <string>
#include <system_error>

#ifdef _WIN32
#include <filesystem>
#endif

namespace platform {

class DirectoryVisit {
 public:
  // Enters the directory; when it cannot, the process stays where it is
  // and failure() says why.
  explicit DirectoryVisit(const std::string& path);
  // Returns, when leave() has not.
  ~DirectoryVisit();
  DirectoryVisit(const DirectoryVisit&) = delete;
  DirectoryVisit& operator=(const DirectoryVisit&) = delete;

  bool entered() const { return entered_; }
  const std::error_code& failure() const { return failure_; }

  // Goes back to the directory the process worked in before; false (and
  // failure() set) when the system refuses.
  bool leave();

 private:
  bool entered_ = false;
  std::error_code failure_;
#ifdef _WIN32
  std::filesystem::path previous_;
#else
  int previous_ = -1;  // a descriptor of the directory to return to
#endif
};

}  // namespace platform
