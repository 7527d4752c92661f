// An estate of every kind of installation an administrator meets: each
// file missing, empty, cut short, garbage, unreadable, read-only, a
// directory, a link, a link to nothing; the second control file, names in
// lower case, a missing variable, a read-only directory, a record count
// that lies, a memo file refused, a table append-only or immutable, a
// table held by another program.
#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "support/held_file.h"
#include "support/test_support.h"

namespace e2e {

// The user who owns the estate, and runs the programs where the test may
// change the user.
inline constexpr unsigned kOrdinaryUser = 65534;

struct Kind {
  const char* name;
  std::function<void(const std::string& d)> make;
  // What the report comes to when root runs it, where the kind is sure of
  // it: "ok", "not found", "fails".
  const char* as_root = nullptr;
  // A file given the attributes (FS_*_FL) once the estate is the user's.
  const char* attributed = nullptr;
  int attributes = 0;
  // The modes given last, to files and then to the directory.
  std::map<std::string, std::filesystem::perms> modes = {};
  // A file held by another program while both run.
  const char* held = nullptr;
};

std::vector<Kind> kinds();

// The estate, owned by the ordinary user, every kind in a directory named
// by its number; attributes taken off again before it is removed.
class Estate {
 public:
  explicit Estate(const std::vector<Kind>& kinds);
  ~Estate();
  Estate(const Estate&) = delete;
  Estate& operator=(const Estate&) = delete;

  const std::string& directory(std::size_t i) const { return directories_[i]; }
  const std::vector<std::string>& directories() const { return directories_; }
  // Whether the file system took the kind's attributes.
  bool has(const Kind& kind, std::size_t i) const;

 private:
  void finish(const Kind& kind, const std::string& d);

  testing_support::TempDir root_;
  std::vector<std::string> directories_;
  std::vector<std::string> attributed_;
  std::vector<std::unique_ptr<testing_support::HeldElsewhere>> held_;
};

}  // namespace e2e
