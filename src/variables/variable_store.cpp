/*
 * Keeps variables in a table of counted slots, with each name's entry holding the handle of the
 * visible one. A private stores the handle it hides in its own slot and goes on a stack, so that
 * releasing privates from the newest back uncovers the earlier variables. A slot is used again
 * only once its last reference is gone. Reads that find nothing raise an error and look again for
 * as long as the answer is to retry.
 */
#include "variables/variable_store.h"

#include <algorithm>

#include "core/error_codes.h"
#include "variables/subsystem_codes.h"

namespace variables {
namespace {

// The variable the store keeps when it releases all others.
constexpr std::string_view kKeptVariable = "GETLIST";

}  // namespace

VariableStore::VariableStore(core::ErrorLauncher& errors) : errors_(errors), slots_(kInitialSlots) {
  privates_.reserve(private_capacity_);
  free_slots_.reserve(kInitialSlots);
}

// --- Slots ---

Handle VariableStore::take_slot(core::Value value) {
  Handle handle;
  if (!free_slots_.empty()) {
    handle = free_slots_.back();
    free_slots_.pop_back();
  } else {
    // Reached only when no released slot is waiting to be used again.
    if (slot_index(next_unused_) == slots_.size()) grow_slots();
    handle = next_unused_++;
  }
  // Taken after any growth, which can move the slots; a reference to a slot held across take_slot
  // could dangle.
  MemoryVariable& slot = slots_[slot_index(handle)];
  slot.value = std::move(value);
  slot.references = 1;
  slot.hidden = kNoHandle;
  return handle;
}

// The list of free slots has room for every slot, so that releasing one
// never needs memory: it happens while a failure for want of memory
// unwinds the routines.
void VariableStore::grow_slots() {
  // Reserved before the slots grow: if this throws, the table is unchanged and the list still has
  // room for all of it.
  free_slots_.reserve(slots_.size() + kSlotGrowth);
  slots_.resize(slots_.size() + kSlotGrowth);
}

// Gives false while others still refer to the slot, which then keeps its value. The count must be
// above 0 on entry, since the decrement would wrap.
bool VariableStore::release_slot(Handle handle) {
  MemoryVariable& slot = slots_[slot_index(handle)];
  if (--slot.references > 0) return false;
  slot.value = core::Value();
  slot.hidden = kNoHandle;
  free_slots_.push_back(handle);
  return true;
}

void VariableStore::add_reference(Handle handle) { ++slots_[slot_index(handle)].references; }

void VariableStore::drop_reference(Handle handle) {
  if (slots_[slot_index(handle)].references > 0) release_slot(handle);
}

// --- Creating variables ---

void VariableStore::create_public(NameEntry& entry, core::Value value) {
  // Overwrites the entry's handle without releasing it, so the entry must have no variable yet;
  // declare_public checks this.
  entry.variable = take_slot(std::move(value));
}

void VariableStore::create_private(NameEntry& entry, core::Value value) {
  Handle handle = take_slot(std::move(value));
  // Set after take_slot, which clears the field. If handle 7 is visible and the private gets 9,
  // slot 9 hides 7 and the entry shows 9.
  slots_[slot_index(handle)].hidden = entry.variable;
  entry.variable = handle;
  push_private(entry);
}

void VariableStore::push_private(NameEntry& entry) {
  if (privates_.size() == private_capacity_) {
    private_capacity_ += kPrivateGrowth;
    privates_.reserve(private_capacity_);
  }
  privates_.push_back(&entry);
  // figures_ carries a copy of the stack's size, which has to follow each push and release.
  figures_.count = privates_.size();
}

// --- Activations ---

void VariableStore::hand_privates_to_caller() { figures_.base = privates_.size(); }

// The newest goes first because a name may be on the stack twice: if 9 hides 8 and 8 hides 7, the
// entry goes back from 9 to 8 to 7.
void VariableStore::release_privates_above_base() {
  while (privates_.size() > figures_.base) {
    NameEntry& entry = *privates_.back();
    privates_.pop_back();
    Handle handle = entry.variable;
    if (handle == kNoHandle) continue;  // released already
    // Read before the release, which clears it when the slot becomes free.
    Handle hidden = slots_[slot_index(handle)].hidden;
    // The slot outlives its name here, and the mark shows its remaining holders that no entry
    // leads to it.
    if (!release_slot(handle)) slots_[slot_index(handle)].hidden = kDetached;
    entry.variable = hidden;
  }
  figures_.count = privates_.size();
}

// --- Declaring and assigning ---

void VariableStore::declare_public(std::string_view name) {
  NameEntry& entry = names_.find_or_create(name);
  // A visible variable of this name, private or not, is left with its value.
  if (entry.variable == kNoHandle) create_public(entry, core::Value::logical(false));
}

void VariableStore::declare_private(std::string_view name) {
  // A name declared twice gets two privates, the second hiding the first.
  create_private(names_.find_or_create(name), core::Value());
}

void VariableStore::assign_variable(std::string_view name, const core::Value& value) {
  assign_variable(names_.find_or_create(name), value);
}

// --- Reading ---

std::optional<core::Value> VariableStore::visible_value(const NameEntry* entry) const {
  if (entry == nullptr || entry->variable == kNoHandle) return std::nullopt;
  return slots_[slot_index(entry->variable)].value;
}

std::optional<core::Value> VariableStore::field_or_variable(const NameEntry* entry) const {
  if (entry == nullptr) return std::nullopt;
  core::Value value;
  if (!read_field_or_variable(*entry, value)) return std::nullopt;
  return value;
}

bool VariableStore::read_field_or_variable(const NameEntry& entry, core::Value& value) const {
  // The field comes first, so a field of an open table shadows a variable of the same name.
  if (read_field(entry, value)) return true;
  if (entry.variable == kNoHandle) return false;
  value = slots_[slot_index(entry.variable)].value;
  return true;
}

std::optional<core::Value> VariableStore::find_name_value(std::string_view name) {
  // Uses find, so that asking for an unknown name adds no entry to the table.
  return field_or_variable(names_.find(name));
}

bool VariableStore::missing_variable_retry(std::string_view name) {
  core::ErrorAnswer answer =
      errors_.raise_base_os(core::kVariableDoesNotExist, kMissingVariableSubcode, std::string(name),
                            0, core::flag_can_retry);
  return answer == core::ErrorAnswer::answer_retry;
}

core::Value VariableStore::read_variable(std::string_view name) {
  for (;;) {
    // The name is looked up afresh in each round, because the error handler may have created the
    // variable, and even its entry, meanwhile.
    if (std::optional<core::Value> value = visible_value(names_.find(name))) {
      return std::move(*value);
    }
    if (!missing_variable_retry(name)) return core::Value();
  }
}

core::Value VariableStore::read_name(std::string_view name) {
  for (;;) {
    if (std::optional<core::Value> value = find_name_value(name)) return std::move(*value);
    if (!missing_variable_retry(name)) return core::Value();
  }
}

// For a caller whose own read has already failed, so the error is raised before the first look.
// The entry does not move, which keeps the reference valid while the handler runs.
core::Value VariableStore::read_missing_name(const NameEntry& entry) {
  core::Value value;
  while (missing_variable_retry(entry.name)) {
    if (read_field_or_variable(entry, value)) return value;
  }
  return core::Value();
}

// --- Releasing and visiting ---

void VariableStore::release_all_variables() {
  // Every running activation's saved base goes to 0 with this.
  ++figures_.releases;
  // With base 0 every private goes, which uncovers the variables they hid; the loop below sees
  // only visible ones and would otherwise miss these.
  figures_.base = 0;
  release_privates_above_base();
  for (std::size_t i = 0; i < names_.size(); ++i) {
    NameEntry& entry = names_.at(i);
    // A private of the kept name has already been released above; what stays is the variable it
    // may have hidden.
    if (entry.variable == kNoHandle || entry.name == kKeptVariable) continue;
    if (!release_slot(entry.variable)) slots_[slot_index(entry.variable)].hidden = kDetached;
    entry.variable = kNoHandle;
  }
}

// Forgets the names too, unlike release_all_variables, so no entry pointer or handle from before
// may be used afterwards.
void VariableStore::start_afresh() {
  // What a run with many variables grew is given back, so that one large
  // control file does not keep its memory for the runs after it.
  privates_.clear();
  if (privates_.capacity() > kInitialPrivates) {
    privates_.shrink_to_fit();
    privates_.reserve(kInitialPrivates);
  }
  private_capacity_ = kInitialPrivates;
  figures_ = {};
  names_.clear();
  const std::size_t used = std::min(slot_index(next_unused_), slots_.size());
  // Slots that survive the resize must not keep old values or counts; those from next_unused_ on
  // were never handed out and need no reset.
  std::fill_n(slots_.begin(), used, MemoryVariable{});
  slots_.resize(kInitialSlots);
  slots_.shrink_to_fit();
  free_slots_.clear();
  free_slots_.shrink_to_fit();
  // Restores the rule that the free list has room for every slot.
  free_slots_.reserve(kInitialSlots);
  // Handle 0 means no variable, so handles start at 1.
  next_unused_ = 1;
}

// Goes by position in name order and passes over hidden variables. The visitor must not create
// names: one inserted before the current position would shift the entries, and the current one
// would be visited twice.
void VariableStore::visit_variables(const VariableVisitor& visitor) const {
  for (std::size_t i = 0; i < names_.size(); ++i) {
    const NameEntry& entry = names_.at(i);
    if (entry.variable == kNoHandle) continue;
    if (visitor(entry, slots_[slot_index(entry.variable)]) == Visit::stop) return;
  }
}

}  // namespace variables
