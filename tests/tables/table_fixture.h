// A fresh table runtime for one test (settings, error launcher, variable
// store and work areas with the standard drivers), with a handler that
// records every error.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "support/test_support.h"
#include "tables/table_runtime.h"
#include "tables/table_writer.h"

namespace tables_test {

struct TableFixture : tables::TableRuntime {
  TableFixture();

  // Opens the file into the current area as the report does (shared, not
  // read-only).
  bool open(const std::string& name, bool shared = true);
  // Writes a table (and optionally a memo file) into the directory.
  std::string write_table(const std::string& name, const TableSpec& shape);
  // go_top, then at_end / skip_records until the end; the steps taken.
  int walk();

  std::vector<core::RuntimeError> raised;
  // The last error raised; a failure, and a blank error, when there is none.
  const core::RuntimeError& last_raised() const;
  // How many retries the handler answers before it gives up.
  int retries = 0;
  // Run before a retry is answered (to mend what failed).
  std::function<void()> before_retry;

  testing_support::TempDir dir;
  testing_support::ScopedCwd cwd{dir.path()};
};

}  // namespace tables_test
