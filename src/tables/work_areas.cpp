/*
 * Carries out table operations on numbered work areas by passing them to the driver stored with
 * the current area. Opening picks a driver and an area number, enters an area in the map, and has
 * the driver fill it; a failed open takes the area out again. Later calls go through a cached
 * pointer to the current area, so every change of the map or of the current number must be
 * followed by set_current. With no open table, some operations raise an error and others just give
 * false, zero or an empty result.
 */
#include "tables/work_areas.h"

#include "core/error_codes.h"
#include "platform/ascii_case.h"
#include "tables/subsystem_codes.h"

namespace tables {
namespace {

// One above kLastArea: 65535 can be selected by number, but lowest_free_area never hands it out.
constexpr std::int64_t kHighestSelectable = 65535;

std::string driver_name(const std::string& driver) {
  return platform::ascii_upper(driver.substr(0, kDriverNameLimit));
}

}  // namespace

// services_ must stay declared before drivers_, which is constructed from it.
WorkAreas::WorkAreas(core::Services& core, variables::NameTable& names)
    : services_{core, names}, drivers_(services_) {}

void WorkAreas::install_field_lookup(variables::VariableStore& store) {
  store.set_field_source(this);
}

bool WorkAreas::open_table(const core::Value& new_area, const core::Value& driver,
                           const core::Value& file_name, const core::Value& alias,
                           const core::Value& shared, const core::Value& read_only,
                           const core::Value& code_page, const core::Value& connection) {
  TableToOpen table;
  if (file_name.is_text()) table.file_name = file_name.as_text();
  table.new_area = new_area.is_logical() && new_area.as_logical();
  if (driver.is_text()) table.driver = driver.as_text();
  if (alias.is_text()) table.alias = alias.as_text();
  if (shared.is_logical()) table.shared = shared.as_logical();
  table.read_only = read_only.is_logical() && read_only.as_logical();
  if (code_page.is_text()) table.code_page = code_page.as_text();
  if (connection.is_number()) table.connection = connection.as_truncated();
  return open_table(table);
}

bool WorkAreas::open_table(const TableToOpen& table) {
  static const char* const kOperation = "open_table";
  // A plain open reuses the current number after closing its table. If that close fails, the area
  // stays in the map and the area_taken test below refuses the open.
  if (current_ != 0 && !table.new_area) {
    close_area();
  } else {
    set_current(0);
  }
  network_error_ = false;

  Driver* chosen =
      drivers_.find(table.driver.empty() ? default_driver() : driver_name(table.driver));
  bool area_taken = current_ != 0 && areas_.count(current_) != 0;
  // Number 0 asks for a free area. It is looked for only once a driver is found, so an unknown
  // driver name takes no number.
  if (chosen != nullptr && !area_taken && current_ == 0) set_current(lowest_free_area());
  if (chosen == nullptr || area_taken || current_ == 0) {
    services_.core.errors.raise_table_command(core::kArgumentError, kNoAreaForTableSubcode,
                                              kOperation);
    return false;
  }
  std::uint16_t number = current_;
  WorkArea& area = *(areas_[number] = std::make_unique<WorkArea>(number, *chosen));
  // The number is unchanged, but the cached pointer was looked up before this area existed.
  set_current(number);
  if (!table.file_name) {
    free_area(number);
    services_.core.errors.raise_table_command(core::kArgumentError, kNoFileNameSubcode, kOperation);
    return false;
  }

  OpenRequest request;
  request.file_name = *table.file_name;
  if (table.alias && !table.alias->empty()) request.alias = table.alias;
  request.shared = table.shared ? *table.shared
                                : !services_.core.settings.logical(core::setting::exclusive);
  request.read_only = table.read_only || reading_only_;
  // Tests the caller's own read_only, not the forced one: with where_writable_ on, a table asked
  // for writing gets both flags true, one asked for reading only gets just read_only.
  request.only_where_writable = where_writable_ && !table.read_only;
  request.lock_patience = lock_patience_;
  request.code_page = table.code_page;
  request.connection = table.connection;

  bool opened = false;
  // An exception must not leave a half-opened area in the map, where it would block its number.
  try {
    opened = chosen->open(area, request);
  } catch (...) {
    free_area(number);
    throw;
  }
  if (!opened) free_area(number);
  return opened;
}

void WorkAreas::select_area(std::int64_t number) {
  // The range is tested before the cast; otherwise 70000 would wrap to area 4464.
  set_current(number < 1 || number > kHighestSelectable ? 0 : static_cast<std::uint16_t>(number));
}

void WorkAreas::set_current(std::uint16_t number) {
  current_ = number;
  auto it = areas_.find(number);
  current_entry_ = it == areas_.end() ? nullptr : it->second.get();
}

std::uint16_t WorkAreas::lowest_free_area() const {
  // The map is ordered by number, so the first mismatch is the lowest gap: with 1, 2 and 4 taken,
  // the loop stops at 4 with candidate 3.
  std::uint32_t candidate = kFirstArea;
  for (const auto& [number, area] : areas_) {
    if (number != candidate) break;
    ++candidate;
  }
  return candidate > kLastArea ? 0 : static_cast<std::uint16_t>(candidate);
}

// Unlike close_area, this drops the area whatever the driver's close returns.
void WorkAreas::free_area(std::uint16_t number) {
  auto it = areas_.find(number);
  if (it == areas_.end()) return;
  it->second->driver.close(*it->second);
  areas_.erase(it);
  // Without this, current_entry_ could still point at the erased area.
  set_current(current_);
}

bool WorkAreas::no_table(const char* operation) {
  services_.core.errors.raise_table_command(core::kWorkareaNotInUse, kNoTableSubcode, operation);
  return false;
}

bool WorkAreas::go_top() {
  WorkArea* area = current_area();
  if (area == nullptr) return no_table("go_top");
  return area->driver.go_top(*area);
}

bool WorkAreas::skip_by_driver(std::int64_t count) {
  WorkArea* area = current_area();
  if (area == nullptr) return no_table("skip_records");
  return area->driver.skip(*area, count);
}

bool WorkAreas::go_to_record(std::uint32_t number) {
  WorkArea* area = current_area();
  return area != nullptr && area->driver.go_to_record(*area, number);
}

// False also when no table is open or the driver cannot tell.
bool WorkAreas::is_deleted() {
  WorkArea* area = current_area();
  bool deleted = false;
  return area != nullptr && area->driver.deleted(*area, deleted) && deleted;
}

std::uint32_t WorkAreas::record_count() {
  WorkArea* area = current_area();
  return area == nullptr ? 0 : area->driver.record_count(*area);
}

std::uint32_t WorkAreas::record_number() const {
  WorkArea* area = current_area();
  return area == nullptr ? 0 : area->record_number;
}

bool WorkAreas::field_value(std::size_t number, core::Value& value) {
  WorkArea* area = current_area();
  return area != nullptr && area->driver.get_value(*area, number, value);
}

bool WorkAreas::read_field(const variables::NameEntry& entry, core::Value& value) {
  WorkArea* area = current_area();
  if (area == nullptr) return false;
  for (std::size_t i = 0; i < area->fields.size(); ++i) {
    // Names are matched by entry address, not by text; the first match wins. Drivers count fields
    // from 1, hence i + 1.
    if (area->fields[i].name_entry == &entry) return area->driver.get_value(*area, i + 1, value);
  }
  return false;
}

// Having nothing open counts as success. After a close the number stays current, so the next plain
// open reuses it.
bool WorkAreas::close_area() {
  WorkArea* area = current_area();
  if (area == nullptr) return true;
  if (!area->driver.close(*area)) return false;
  areas_.erase(current_);
  set_current(current_);
  return true;
}

// No relations are ever set, so no area waits for a parent: one pass closes
// them all.
void WorkAreas::close_all_tables() {
  for (auto& [number, area] : areas_) area->driver.close(*area);
  areas_.clear();
  set_current(1);
}

void WorkAreas::start_afresh() {
  close_all_tables();
  // close_all_tables leaves area 1 current, while a new object starts at 0. The read-only modes
  // and the lock patience are kept.
  set_current(0);
  network_error_ = false;
  drivers_.forget_default();
}

std::string WorkAreas::area_alias() const {
  WorkArea* area = current_area();
  return area == nullptr ? std::string() : area->alias;
}

}  // namespace tables
