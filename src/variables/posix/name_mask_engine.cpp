// The masks compiled and matched with PCRE2.
#define PCRE2_CODE_UNIT_WIDTH 8
#include "variables/name_mask.h"

#include <pcre2.h>

namespace variables {
namespace {

pcre2_code* as_code(void* code) { return static_cast<pcre2_code*>(code); }
pcre2_match_data* as_match_data(void* data) { return static_cast<pcre2_match_data*>(data); }

}  // namespace

void NameMask::CodeDeleter::operator()(void* code) const { pcre2_code_free(as_code(code)); }

void NameMask::MatchDataDeleter::operator()(void* data) const {
  pcre2_match_data_free(as_match_data(data));
}

NameMask::NameMask(std::string_view mask)
    : takes_every_name_(!mask.empty() && mask.front() == '*'), pattern_(pattern_for(mask)) {
  int error_code = 0;
  PCRE2_SIZE error_offset = 0;
  // Characters other than the wildcards and the dot go in unescaped, so a mask such as A( fails to
  // compile and leaves code_ null.
  code_.reset(pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern_.data()), pattern_.size(), 0,
                            &error_code, &error_offset, nullptr));
  if (code_) match_data_.reset(pcre2_match_data_create_from_pattern(as_code(code_.get()), nullptr));
}

bool NameMask::matches(std::string_view name) const {
  // Decided before the compiled code is used: the mask *X takes every name, whether or not it ends
  // in X.
  if (takes_every_name_) return true;
  // The match data is written by each call although the method is const, so one mask must not be
  // matched from two threads at once.
  int found = pcre2_match(as_code(code_.get()), reinterpret_cast<PCRE2_SPTR>(name.data()),
                          name.size(), 0, 0, as_match_data(match_data_.get()), nullptr);
  // A negative result is either no match or a matching error; both count as not matched.
  return found >= 0;
}

}  // namespace variables
