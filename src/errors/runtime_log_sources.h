// The error log's sources bound to the running console and work areas.
#pragma once

#include <string>

#include "console/console.h"
#include "errors/error_log_sources.h"
#include "tables/work_areas.h"

namespace errors {

// Passes the log's queries on to the console and the work areas, and stores none of their answers.
// Selecting an area here changes the current area of the shared WorkAreas, so the area queries
// that follow answer for the new one, and a caller that wants the earlier area back must note its
// number first. The machine facts come from the base class.
class RuntimeLogSources : public ErrorLogSources {
 public:
  RuntimeLogSources(console::Console& console, tables::WorkAreas& areas,
                    std::string application_name)
      : console_(console), areas_(areas), application_name_(std::move(application_name)) {}

  int max_col() override;
  int max_row() override;
  std::vector<std::string> screen_rows() override;
  bool blink_mode() override;

  int current_area_number() override { return areas_.current_area_number(); }
  void select_area(int number) override { areas_.select_area(number); }
  std::string area_alias() override { return areas_.area_alias(); }
  std::int64_t record_number() override { return areas_.record_number(); }
  std::string filter_text() override { return areas_.filter_text(); }
  std::string relation_text() override { return areas_.relation_text(); }
  int index_order() override { return areas_.index_order(); }
  std::string index_key() override { return areas_.index_key(); }

  std::string application_name() override { return application_name_; }

 private:
  // Both are borrowed: the console and the work areas must outlive this object.
  console::Console& console_;
  tables::WorkAreas& areas_;
  std::string application_name_;
};

}  // namespace errors
