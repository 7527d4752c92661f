#include "tables/table_runtime.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "core/change_setting.h"
#include "core/error_codes.h"
#include "platform/os_error.h"
#include "tables/subsystem_codes.h"
#include "tables/table_fixture.h"
#include "values/raising_services.h"

namespace tables {
namespace {

using core::Value;
using tables_test::record;
using tables_test::TableSpec;

// A table with a field that shadows the variable of its name.
TableSpec shadowing_table() {
  TableSpec shape;
  shape.fields = {{"NUMEMP", 'C', 8}};
  shape.records = {record({"FROMTBL "}), record({"FROMTBL "})};
  return shape;
}

std::size_t open_descriptors() {
  std::size_t count = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
    ++count;
  }
  return count;
}

struct TableRuntimeAfresh : tables_test::TableFixture, ::testing::Test {};

// One run leaves every part of the runtime changed: settings, variables
// (one made outside any routine, so no routine's end releases it), an
// open table whose field shadows a variable, a quit request pending, the
// OS code of an error, the error level, the network error and the default
// driver. Starting afresh undoes all of it, as a runtime just built has it.
TEST_F(TableRuntimeAfresh, LeavesNothingOfTheRunBefore) {
  write_table("firmas.dat", shadowing_table());
  const std::size_t descriptors = open_descriptors();

  change_setting(core, core::setting::deleted, Value::logical(true));
  change_setting(core, core::setting::decimals, Value::whole(5));
  change_setting(core, core::setting::date_format, Value::text("dd/mm/yyyy"));
  core.settings.set_errorlog_append(true);
  variables.assign_variable("NUMEMP", Value::text("variable"));
  variables.assign_variable("LEFT", Value::whole(1));
  ASSERT_TRUE(work_areas.drivers().set_default_driver("DBF"));
  ASSERT_TRUE(open("firmas.dat"));
  ASSERT_EQ(variables.read_name("NUMEMP"), Value::text("FROMTBL "));
  work_areas.set_network_error(true);
  core.errors.raise_base_os(core::kOpenError, kTableOpenSubcode, "open_table",
                            platform::kSharingViolation, core::flag_can_default);
  core.call_stack.enter_handler();
  core.call_stack.request_quit();
  core.call_stack.leave_handler();
  core.error_level.set(3);
  ASSERT_TRUE(core.settings.century());
  ASSERT_EQ(core.errors.last_os_error(), platform::kSharingViolation);

  start_afresh();

  TableRuntime built;
  for (const core::SettingDefinition& row : core::setting_definitions()) {
    EXPECT_EQ(core.settings.get(row.number), built.core.settings.get(row.number)) << row.name;
  }
  EXPECT_FALSE(core.settings.century());
  EXPECT_FALSE(core.settings.errorlog_append());
  EXPECT_EQ(variables.names().size(), 0u);
  EXPECT_EQ(variables.private_count(), 0u);
  EXPECT_EQ(variables.private_base(), 0u);
  EXPECT_EQ(variables.slot_capacity(), built.variables.slot_capacity());
  EXPECT_FALSE(variables.find_name_value("LEFT"));
  EXPECT_FALSE(variables.find_name_value("NUMEMP"));
  EXPECT_EQ(work_areas.current_area_number(), built.work_areas.current_area_number());
  EXPECT_EQ(work_areas.current_area(), nullptr);
  EXPECT_FALSE(work_areas.network_error());
  EXPECT_EQ(work_areas.default_driver(), built.work_areas.default_driver());
  EXPECT_EQ(open_descriptors(), descriptors);
  EXPECT_FALSE(core.call_stack.quit_requested());
  EXPECT_EQ(core.call_stack.depth(), 0u);
  EXPECT_EQ(core.errors.last_os_error(), 0);
  EXPECT_EQ(core.error_level.get(), 0);

  // And it runs as before: the same table opens, its field shadows again.
  raised.clear();
  variables.assign_variable("NUMEMP", Value::text("variable"));
  EXPECT_EQ(variables.read_name("NUMEMP"), Value::text("variable"));
  ASSERT_TRUE(open("firmas.dat", false));
  EXPECT_EQ(variables.read_name("NUMEMP"), Value::text("FROMTBL "));
  EXPECT_EQ(walk(), 2);
  EXPECT_TRUE(raised.empty());
}

}  // namespace
}  // namespace tables
