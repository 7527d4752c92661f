// The masks compiled and matched with the standard library's ECMAScript
// engine, for builds whose target has no PCRE2. What a mask turns into
// (word boundaries, ".*", ".?", "[^ ]", "\." and plain characters, matched
// without regard to case) means the same in both engines; the leading
// "(?i)" becomes the engine's case flag, since ECMAScript has no inline
// option.
#include "variables/name_mask.h"

#include <regex>

namespace variables {
namespace {

constexpr std::string_view kCaselessPrefix = "(?i)";

std::regex* as_code(void* code) { return static_cast<std::regex*>(code); }

std::regex* compile(std::string_view pattern) {
  if (pattern.substr(0, kCaselessPrefix.size()) == kCaselessPrefix) {
    pattern.remove_prefix(kCaselessPrefix.size());
  }
  try {
    return new std::regex(pattern.begin(), pattern.end(),
                          std::regex::ECMAScript | std::regex::icase);
  } catch (const std::regex_error&) {
    return nullptr;
  }
}

}  // namespace

void NameMask::CodeDeleter::operator()(void* code) const { delete as_code(code); }

// This engine keeps no match data apart from the compiled mask.
void NameMask::MatchDataDeleter::operator()(void*) const {}

NameMask::NameMask(std::string_view mask)
    : takes_every_name_(!mask.empty() && mask.front() == '*'), pattern_(pattern_for(mask)) {
  code_.reset(compile(pattern_));
}

bool NameMask::matches(std::string_view name) const {
  if (takes_every_name_) return true;
  if (!code_) return false;
  try {
    return std::regex_search(name.begin(), name.end(), *as_code(code_.get()));
  } catch (const std::regex_error&) {
    return false;
  }
}

}  // namespace variables
