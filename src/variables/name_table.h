// The name table: one entry for every distinct variable or field name.
//
// Entries are kept sorted by the unsigned byte order of their names and
// found by binary search. An entry is never removed while the process runs
// and never moves, so other parts of the runtime hold NameEntry pointers as
// the identity of a name (the table layer ties each field to the entry of
// its name and compares entries, not texts).
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "variables/memory_variable.h"

namespace variables {

// Names count up to 63 bytes; what follows is ignored.
constexpr std::size_t kNameLimit = 63;

struct NameEntry {
  std::string name;             // normalised, at most 63 bytes
  Handle variable = kNoHandle;  // the visible variable of this name
  std::uint16_t area = 0;       // work area whose alias this name is; 0: none
  // Fields of open tables with this name (the table layer counts them):
  // while it is 0 no field can shadow the variable and none is looked for.
  std::uint32_t field_ties = 0;
};

// The name as every lookup sees it: a to z upper-cased (no other byte
// changes), cut at the first zero byte, space or tab, at most 63 bytes.
std::string normalise_name(std::string_view name);

class NameTable {
 public:
  // The entries whose storage clear() keeps for the names to come.
  static constexpr std::size_t kKeptEntries = 256;

  // Lookups that normalise the name first.
  NameEntry* find(std::string_view name);
  NameEntry& find_or_create(std::string_view name);
  // Lookups of a text taken exactly as given (the table layer normalises
  // field names in its own way first).
  NameEntry* find_exact(std::string_view text);
  NameEntry& find_or_create_exact(std::string_view text);

  std::size_t size() const { return sorted_.size(); }
  // Forgets every entry: only when nothing holds one any more. The memory
  // of a table grown large is given back; a small one keeps its storage.
  void clear() {
    if (sorted_.capacity() > kKeptEntries) {
      sorted_ = {};
      storage_ = {};
    } else {
      sorted_.clear();
      storage_.clear();
    }
  }
  // Entry i in name order.
  NameEntry& at(std::size_t i) { return *sorted_[i]; }
  const NameEntry& at(std::size_t i) const { return *sorted_[i]; }

 private:
  // Position of `text` in the sorted index, or where it would be inserted.
  std::vector<NameEntry*>::iterator position_of(std::string_view text);

  std::deque<NameEntry> storage_;   // stable addresses
  std::vector<NameEntry*> sorted_;  // the same entries in name order
};

}  // namespace variables
