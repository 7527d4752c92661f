#include "tables/table_runtime.h"

#include <utility>

#include "tables/driver_registry.h"

namespace tables {

TableRuntime::TableRuntime(core::ErrorHandler on_error, core::Unrecoverable::Interception on_stop)
    : variables::VariableRuntime(std::move(on_error), std::move(on_stop)) {
  register_standard_drivers(work_areas.drivers(), core.unrecoverable);
  work_areas.install_field_lookup(variables);
}

// The tables close first: closing unties their fields from the names.
void TableRuntime::start_afresh() {
  work_areas.start_afresh();
  variables.start_afresh();
  core.start_afresh();
}

// The work areas go before the store: it must not look for fields in them.
TableRuntime::~TableRuntime() { variables.set_field_source(nullptr); }

}  // namespace tables
