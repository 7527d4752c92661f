// The cursor's moves that read nothing: onto a counted record, and the
// step one record forward that a walk takes on every record. The DBF
// driver makes both; the work areas take the forward step themselves,
// without a call into the driver stack, when the area's driver steps that
// way.
#pragma once

#include <cstdint>

#include "core/settings.h"
#include "tables/work_area.h"

namespace tables {

// On a counted record; its contents, and its deleted mark with them, are
// read only when asked for.
inline void place_on_record(WorkArea& area, std::uint32_t number) {
  area.record_number = number;
  area.at_beginning = false;
  area.at_end = false;
  area.found = false;
  area.positioned = true;
  area.buffer_valid = false;
  area.deleted = false;
}

// True when skipping one record forward only moves the record number: the
// area holds an open table whose driver steps that way, the next record is
// counted, and DELETED is off, so nothing needs a record's contents.
inline bool steps_forward_in_place(const WorkArea& area, const core::Settings& settings) {
  return area.forward_step_in_place && area.record_number < area.record_count &&
         !settings.logical(core::setting::deleted);
}

// That step: the position hints cleared, one record on.
inline void step_forward_in_place(WorkArea& area) {
  area.first_record_hint = false;
  area.last_record_hint = false;
  place_on_record(area, area.record_number + 1);
}

}  // namespace tables
