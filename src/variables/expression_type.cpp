/*
 * Finds a type without evaluating anything: the text is trimmed, checked to be one name and only
 * then looked up in the store.
 */
#include "variables/expression_type.h"

#include "platform/ascii_case.h"

namespace variables {
namespace {

bool is_name_start(char c) { return platform::is_ascii_letter(c) || c == '_'; }

bool is_name_char(char c) { return is_name_start(c) || (c >= '0' && c <= '9'); }

bool is_blank(char c) { return c == ' ' || c == '\t'; }

// The text without the blanks around it.
std::string_view trimmed(std::string_view text) {
  while (!text.empty() && is_blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && is_blank(text.back())) text.remove_suffix(1);
  return text;
}

bool is_single_name(std::string_view text) {
  // The empty test must come first, as front() on an empty view is undefined. "a1" passes, "1a"
  // fails on its first character.
  if (text.empty() || !is_name_start(text.front())) return false;
  for (char c : text) {
    if (!is_name_char(c)) return false;
  }
  return true;
}

}  // namespace

std::string expression_type(VariableStore& store, const std::string& text, int /*options*/) {
  std::string_view name = trimmed(text);
  // " x " has lost its blanks and goes on; "a b" and "a+1" stop here.
  if (!is_single_name(name)) return "UE";
  std::optional<core::Value> value = store.find_name_value(name);
  if (!value) return "U";
  return core::type_letter(*value);
}

}  // namespace variables
