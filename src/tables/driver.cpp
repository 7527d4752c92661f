#include "tables/driver.h"

#include "core/error_codes.h"

namespace tables {

// The general path of skipping: one record at a time, each step followed by
// the DELETED setting's look at the record it lands on.
bool Driver::skip(WorkArea& area, std::int64_t count) {
  area.first_record_hint = false;
  area.last_record_hint = false;
  if (count == 0 || services_.core.settings.logical(core::setting::deleted)) {
    return skip_one_at_a_time(area, count);
  }
  // Without anything to look at, one jump: no record is read.
  if (!skip_raw(area, count)) return false;
  if (count < 0) return finish_backward_jump(area);
  area.at_beginning = false;
  return true;
}

bool Driver::skip_one_at_a_time(WorkArea& area, std::int64_t count) {
  if (count == 0) return skip_raw(area, 0);
  int direction = count > 0 ? 1 : -1;
  std::uint64_t steps = count > 0 ? static_cast<std::uint64_t>(count)
                                  : 0 - static_cast<std::uint64_t>(count);
  for (; steps > 0; --steps) {
    if (!skip_raw(area, direction) || !skip_filter(area, direction)) return false;
    if (area.at_beginning || area.at_end) break;
  }
  if (direction > 0)
    area.at_beginning = false;
  else
    area.at_end = false;
  return true;
}

// A jump back past the first record lands on it.
bool Driver::finish_backward_jump(WorkArea& area) {
  if (area.at_beginning) {
    if (!go_top(area)) return false;
    area.at_beginning = true;
  }
  area.at_end = false;
  return true;
}

// Passes over deleted records when the DELETED setting is on; with the
// setting off nothing needs a record's contents and nothing is read.
bool Driver::skip_filter(WorkArea& area, int direction) {
  if (!services_.core.settings.logical(core::setting::deleted)) return true;
  while (!area.at_beginning && !area.at_end) {
    bool is_deleted = false;
    if (!deleted(area, is_deleted)) return false;
    if (!is_deleted) break;
    if (!skip_raw(area, direction)) return false;
  }
  if (area.at_beginning && direction < 0) {
    if (area.last_record_hint) return go_to_record(area, 0);
    if (!go_top(area)) return false;
    area.at_beginning = true;
  }
  return true;
}

core::ErrorAnswer Driver::error(core::RuntimeError& error) {
  error.severity = core::kSeverityError;
  error.subsystem = name();
  return services_.core.errors.launch_error(error);
}

core::ErrorAnswer Driver::table_error(std::uint16_t general_code,
                                      std::uint16_t subsystem_code,
                                      const std::string& file_name, std::uint16_t os_code,
                                      unsigned flags, const std::string& operation) {
  core::RuntimeError e =
      services_.core.errors.make_error(core::kSeverityError, name(), general_code, subsystem_code,
                                       std::nullopt, operation, os_code, flags);
  e.filename = file_name;
  return error(e);
}

}  // namespace tables
