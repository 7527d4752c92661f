#include "tables/table_fixture.h"

#include <gtest/gtest.h>

#include "core/error_codes.h"
#include "platform/os_error.h"

namespace tables_test {

// Mimics the default handler where the table layer meets it: an open error
// with the sharing-violation code is settled quietly with network_error
// set; otherwise retry while retries are wanted and allowed, then default;
// an error that allows neither ends the process (a quit request).
TableFixture::TableFixture()
    : tables::TableRuntime([this](core::RuntimeError& e) {
        raised.push_back(e);
        if (e.gencode == core::kOpenError && e.oscode == platform::kSharingViolation &&
            e.can_default()) {
          work_areas.set_network_error(true);
          return core::Value::logical(false);
        }
        if (e.can_retry() && retries > 0) {
          --retries;
          if (before_retry) before_retry();
          return core::Value::logical(true);
        }
        if (e.can_default()) return core::Value::logical(false);
        core.call_stack.request_quit();
        return core::Value();
      }) {}

const core::RuntimeError& TableFixture::last_raised() const {
  static const core::RuntimeError none;
  if (raised.empty()) {
    ADD_FAILURE() << "no error was raised";
    return none;
  }
  return raised.back();
}

bool TableFixture::open(const std::string& name, bool shared) {
  tables::TableToOpen table(name);
  table.shared = shared;
  return work_areas.open_table(table);
}

std::string TableFixture::write_table(const std::string& name, const TableSpec& shape) {
  std::string path = dir.file(name);
  testing_support::write_file(path, table_bytes(shape));
  return path;
}

int TableFixture::walk() {
  int steps = 0;
  work_areas.go_top();
  while (!work_areas.at_end()) {
    ++steps;
    work_areas.skip_records();
  }
  return steps;
}

}  // namespace tables_test
