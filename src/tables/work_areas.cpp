#include "tables/work_areas.h"

namespace tables {
namespace {

constexpr std::uint16_t kArgumentError = 1;
constexpr std::uint16_t kWorkareaNotInUse = 35;
constexpr std::uint16_t kNoFileName = 1005;
constexpr std::uint16_t kNoAreaForTable = 1015;
constexpr std::uint16_t kNoTable = 2001;
constexpr std::int64_t kHighestSelectable = 65535;

std::string driver_name(const core::Value& driver) {
  std::string name = driver.as_text().substr(0, kDriverNameLimit);
  for (char& c : name)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return name;
}

bool given_text(const core::Value& v) { return v.is_text() && !v.as_text().empty(); }

}  // namespace

WorkAreas::WorkAreas(core::Settings& settings, core::ErrorLauncher& errors,
                     core::CallStack& stack, variables::NameTable& names)
    : services_{settings, errors, stack, names}, drivers_(services_) {}

void WorkAreas::install_field_lookup(variables::VariableStore& store) {
  store.set_field_source(this);
}

bool WorkAreas::open_table(const core::Value& new_area, const core::Value& driver,
                           const core::Value& file_name, const core::Value& alias,
                           const core::Value& shared, const core::Value& read_only,
                           const core::Value& code_page, const core::Value& connection) {
  static const char* const kOperation = "open_table";
  bool into_new_area = new_area.is_logical() && new_area.as_logical();
  if (current_ != 0 && !into_new_area) {
    close_area();
  } else {
    set_current(0);
  }
  network_error_ = false;

  Driver* chosen = drivers_.find(given_text(driver) ? driver_name(driver) : default_driver());
  bool area_taken = current_ != 0 && areas_.count(current_) != 0;
  if (chosen != nullptr && !area_taken && current_ == 0) set_current(lowest_free_area());
  if (chosen == nullptr || area_taken || current_ == 0) {
    services_.errors.raise_table_command(kArgumentError, kNoAreaForTable, kOperation);
    return false;
  }
  std::uint16_t number = current_;
  WorkArea& area = *(areas_[number] = std::make_unique<WorkArea>(number, *chosen));
  set_current(number);
  if (!file_name.is_text()) {
    free_area(number);
    services_.errors.raise_table_command(kArgumentError, kNoFileName, kOperation);
    return false;
  }

  OpenRequest request;
  request.file_name = file_name.as_text();
  if (given_text(alias)) request.alias = alias.as_text();
  request.shared = shared.is_logical() ? shared.as_logical()
                                       : !services_.settings.logical(core::setting::exclusive);
  request.read_only = read_only.is_logical() && read_only.as_logical();
  if (code_page.is_text()) request.code_page = code_page.as_text();
  if (connection.is_number()) request.connection = connection.as_truncated();

  bool opened = false;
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
  set_current(number < 1 || number > kHighestSelectable ? 0 : static_cast<std::uint16_t>(number));
}

void WorkAreas::set_current(std::uint16_t number) {
  current_ = number;
  auto it = areas_.find(number);
  current_entry_ = it == areas_.end() ? nullptr : it->second.get();
}

std::uint16_t WorkAreas::lowest_free_area() const {
  std::uint32_t candidate = kFirstArea;
  for (const auto& [number, area] : areas_) {
    if (number != candidate) break;
    ++candidate;
  }
  return candidate > kLastArea ? 0 : static_cast<std::uint16_t>(candidate);
}

void WorkAreas::free_area(std::uint16_t number) {
  auto it = areas_.find(number);
  if (it == areas_.end()) return;
  it->second->driver.close(*it->second);
  areas_.erase(it);
  set_current(current_);
}

bool WorkAreas::no_table(const char* operation) {
  services_.errors.raise_table_command(kWorkareaNotInUse, kNoTable, operation);
  return false;
}

bool WorkAreas::go_top() {
  WorkArea* area = current_area();
  if (area == nullptr) return no_table("go_top");
  return area->driver.go_top(*area);
}

bool WorkAreas::go_to_record(std::uint32_t number) {
  WorkArea* area = current_area();
  return area != nullptr && area->driver.go_to_record(*area, number);
}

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
    if (area->fields[i].name_entry == &entry) return area->driver.get_value(*area, i + 1, value);
  }
  return false;
}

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

std::string WorkAreas::area_alias() const {
  WorkArea* area = current_area();
  return area == nullptr ? std::string() : area->alias;
}

}  // namespace tables
