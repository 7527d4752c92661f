// VariableStore: the program's memory variables, public and private.
//
// A name entry holds the handle of its visible variable; a private hides
// the variable of its name that was visible before it and records it in its
// `hidden` handle, so the live variables of one name form a chain, newest
// first. Privates are pushed on the private stack in creation order; every
// activation remembers the private base in force when it began and, when it
// ends, releases the privates above it by popping the stack.
#pragma once

#include <algorithm>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/private_keeper.h"
#include "core/error_launcher.h"
#include "core/value.h"
#include "variables/memory_variable.h"
#include "variables/name_table.h"

namespace variables {

// The fields of the current work area, as the store reads them before a
// variable of the same name (installed by the table layer).
class FieldSource {
 public:
  // True, with `value` set, when the current work area has a field tied to
  // this entry and it could be read; false when no table is open there, it
  // has no such field, or the read failed.
  virtual bool read_field(const NameEntry& entry, core::Value& value) = 0;

 protected:
  ~FieldSource() = default;
};

enum class Visit { go_on, stop };
using VariableVisitor = std::function<Visit(const NameEntry&, const MemoryVariable&)>;

class VariableStore final : public core::PrivateKeeper {
 public:
  static constexpr std::size_t kInitialSlots = 100;
  static constexpr std::size_t kSlotGrowth = 50;
  static constexpr std::size_t kInitialPrivates = 100;
  static constexpr std::size_t kPrivateGrowth = 50;

  explicit VariableStore(core::ErrorLauncher& errors);
  VariableStore(const VariableStore&) = delete;
  VariableStore& operator=(const VariableStore&) = delete;

  NameTable& names() { return names_; }
  // Installed by the table layer; not owned, nullptr for none.
  void set_field_source(FieldSource* source) { field_source_ = source; }

  // Activations: enter_activation and leave_activation (from
  // core::PrivateKeeper) bracket every call; the store keeps their figures.
  void hand_privates_to_caller();

  void declare_public(std::string_view name);
  void declare_private(std::string_view name);
  void assign_variable(std::string_view name, const core::Value& value);
  void assign_variable(NameEntry& entry, const core::Value& value) {
    if (entry.variable != kNoHandle)
      slots_[slot_index(entry.variable)].value = value;
    else
      create_private(entry, value);
  }
  core::Value read_variable(std::string_view name);
  // A name the code does not declare: a field of the current work area
  // first, then the variable.
  core::Value read_name(std::string_view name);
  // The same for a name whose entry the caller holds (entries never move),
  // without normalising and searching the name again.
  core::Value read_name(const NameEntry& entry) {
    core::Value value;
    if (read_field(entry, value)) return value;
    if (entry.variable != kNoHandle) return slots_[slot_index(entry.variable)].value;
    return read_missing_name(entry);
  }
  // The same, without copying a variable's value: the result refers to the
  // variable itself, or to `elsewhere`, which receives a field's value (or
  // what the missing-variable error gave). The reference holds until the
  // store next changes.
  const core::Value& read_name_in_place(const NameEntry& entry, core::Value& elsewhere) {
    if (read_field(entry, elsewhere)) return elsewhere;
    if (entry.variable != kNoHandle) return slots_[slot_index(entry.variable)].value;
    elsewhere = read_missing_name(entry);
    return elsewhere;
  }
  // The variable a name reads when no field can take the name first: the
  // variable's own value, to change where it lies; nullptr when a field
  // of that name is open anywhere or there is no variable.
  core::Value* variable_read_by_name(const NameEntry& entry) {
    if (entry.field_ties != 0 || entry.variable == kNoHandle) return nullptr;
    return &slots_[slot_index(entry.variable)].value;
  }
  // The same lookup without any error: nullopt when neither exists.
  std::optional<core::Value> find_name_value(std::string_view name);

  // Releases every variable of every activation except GETLIST.
  void release_all_variables();
  // Back to the store as built, between two runs of a program's steps in
  // one process: no variable, no name, no private, the storage at its
  // size at start. Only when no activation is running and nothing holds a
  // name entry or a reference (the tables closed).
  void start_afresh();
  // Every name with a visible variable, in name order, until told to stop.
  void visit_variables(const VariableVisitor& visitor) const;

  // References held outside the store.
  MemoryVariable& variable(Handle handle) { return slots_[slot_index(handle)]; }
  void add_reference(Handle handle);
  void drop_reference(Handle handle);

  std::size_t slot_capacity() const { return slots_.size(); }
  std::size_t private_count() const { return privates_.size(); }
  std::size_t private_capacity() const { return private_capacity_; }
  std::size_t private_base() const { return figures_.base; }

 private:
  static std::size_t slot_index(Handle handle) { return static_cast<std::size_t>(handle); }
  Handle take_slot(core::Value value);
  void grow_slots();
  // References − 1; a slot no longer referenced is cleared and freed.
  // False when the slot is still referenced elsewhere.
  bool release_slot(Handle handle);
  void create_public(NameEntry& entry, core::Value value);
  void create_private(NameEntry& entry, core::Value value);
  void push_private(NameEntry& entry);
  void release_privates_above_base() override;
  std::optional<core::Value> visible_value(const NameEntry* entry) const;
  std::optional<core::Value> field_or_variable(const NameEntry* entry) const;
  // The field of the current work area tied to the entry into `value`.
  bool read_field(const NameEntry& entry, core::Value& value) const {
    return entry.field_ties != 0 && field_source_ != nullptr &&
           field_source_->read_field(entry, value);
  }
  // The field or variable of the entry into `value`; false when neither exists.
  bool read_field_or_variable(const NameEntry& entry, core::Value& value) const;
  // The missing-variable error; true when the handler asks to look again.
  bool missing_variable_retry(std::string_view name);
  // read_name once the entry had neither field nor variable: the error,
  // then a look again for as long as the handler asks for one.
  core::Value read_missing_name(const NameEntry& entry);

  core::ErrorLauncher& errors_;
  NameTable names_;
  FieldSource* field_source_ = nullptr;
  std::vector<MemoryVariable> slots_;
  std::vector<Handle> free_slots_;  // the last freed is reused first
  Handle next_unused_ = 1;
  std::vector<NameEntry*> privates_;
  std::size_t private_capacity_ = kInitialPrivates;
};

}  // namespace variables
