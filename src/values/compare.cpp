/*
 * Orders two texts, or two numbers, by returning -1, 0 or +1. The settings overload of
 * compare_text only looks up the flag and leaves the work to the overload that takes it as a bool.
 */
#include "values/compare.h"

#include <algorithm>
#include <cstring>

namespace values {
namespace {

template <class T>
int sign_of_order(const T& a, const T& b) {
  // Only < is used, so a NaN on either side fails both tests and gives 0.
  if (a < b) return -1;
  if (b < a) return 1;
  return 0;
}

// Drops trailing blanks of `longer` while it is longer than `other`.
void drop_trailing_blanks(std::string_view& longer, std::size_t other) {
  while (longer.size() > other && longer.back() == ' ') longer.remove_suffix(1);
}

}  // namespace

int compare_text(std::string_view a, std::string_view b, bool exact) {
  if (exact) {
    drop_trailing_blanks(a.size() > b.size() ? a : b, std::min(a.size(), b.size()));
  }
  std::size_t common = std::min(a.size(), b.size());
  // An empty view may hold a null pointer, which memcmp must not be given even for zero bytes.
  if (common > 0) {
    int order = std::memcmp(a.data(), b.data(), common);  // compares unsigned bytes
    if (order != 0) return order < 0 ? -1 : 1;
  }
  if (a.size() == b.size()) return 0;
  // The answer depends on argument order here, so swapping the operands does not simply flip the
  // sign.
  if (!exact && a.size() >= b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

int compare_text(const core::Settings& settings, std::string_view a, std::string_view b) {
  return compare_text(a, b, settings.logical(core::setting::exact));
}

int compare_numbers(const core::Value& a, const core::Value& b) {
  // Both must be whole: beyond 2^53 a double cannot tell all neighbouring integers apart.
  if (a.is_whole_number() && b.is_whole_number()) return sign_of_order(a.as_whole(), b.as_whole());
  return sign_of_order(a.as_double(), b.as_double());
}

}  // namespace values
