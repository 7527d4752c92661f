/*
 * Finds names by binary search in an index of pointers and inserts new ones at the position the
 * search gave. The plain lookups normalise and then use the exact ones, so a text stored exactly
 * but not normalised is out of their reach.
 */
#include "variables/name_table.h"

#include <algorithm>

#include "platform/ascii_case.h"

namespace variables {
namespace {

bool ends_name(char c) { return c == '\0' || c == ' ' || c == '\t'; }


// std::string_view compares bytes as unsigned, which is the table's order.
bool name_before(const NameEntry* entry, std::string_view text) { return entry->name < text; }

}  // namespace

// " total" gives an empty name, "total qty" gives TOTAL.
std::string normalise_name(std::string_view name) {
  std::string out;
  for (char c : name) {
    if (ends_name(c) || out.size() == kNameLimit) break;
    out += platform::ascii_upper(c);
  }
  return out;
}

std::vector<NameEntry*>::iterator NameTable::position_of(std::string_view text) {
  return std::lower_bound(sorted_.begin(), sorted_.end(), text, name_before);
}

NameEntry* NameTable::find_exact(std::string_view text) {
  auto at_position = position_of(text);
  // The position may hold a greater name, or be the end, which must be tested before it is
  // dereferenced.
  if (at_position == sorted_.end() || (*at_position)->name != text) return nullptr;
  return *at_position;
}

NameEntry& NameTable::find_or_create_exact(std::string_view text) {
  auto at_position = position_of(text);
  if (at_position != sorted_.end() && (*at_position)->name == text) return **at_position;
  // Growing the deque at its end moves no entry, so the pointers in the index stay valid.
  NameEntry& entry = storage_.emplace_back(NameEntry{std::string(text), kNoHandle, 0});
  sorted_.insert(at_position, &entry);
  return entry;
}

NameEntry* NameTable::find(std::string_view name) { return find_exact(normalise_name(name)); }

NameEntry& NameTable::find_or_create(std::string_view name) {
  return find_or_create_exact(normalise_name(name));
}

}  // namespace variables
