// The kinds of installation the report and the inventory are held to
// together: each made in a directory by the project's own writers, with
// what the report comes to there.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "support/held_file.h"
#include "support/test_support.h"

namespace e2e {

struct ParityCase {
  const char* what;
  std::function<void(const std::string& directory)> make;
  // What the report comes to: the code of its error, or what it says of a
  // file not found, or (empty) the count it shows.
  std::string report_failure;
  std::string report_count;
  // Held by another program while both run.
  const char* held = nullptr;
};

std::vector<ParityCase> parity_cases();

// The installation of a case, made in a directory of its own, with its
// file held by another program while it lives.
struct MadeCase {
  explicit MadeCase(const ParityCase& c);
  // In the directory given, made for it; its parent removes it.
  MadeCase(const ParityCase& c, const std::string& where);

  std::unique_ptr<testing_support::TempDir> dir;
  std::string directory;
  std::unique_ptr<testing_support::HeldElsewhere> held;

 private:
  void make(const ParityCase& c);
};

}  // namespace e2e
