/*
 * Builds the error log's version, build time and compiler texts from constants and predefined
 * macros.
 */
#include "errors/build_info.h"

#include "core/version.h"

namespace errors {
namespace {

constexpr const char* kLexerName = "QLex";
constexpr int kRevision = 1;

}  // namespace

std::string runtime_version_text() {
  return "Corvalis build " + std::to_string(core::kVersionMajor) + "." +
         std::to_string(core::kVersionMinor) + "." + std::to_string(core::kVersionPatch) +
         " Intl. (" + kLexerName + ") (Rev. " + std::to_string(kRevision) + ")";
}

// Shows when this source was last compiled; an incremental build that skips it keeps the old time.
std::string build_date_time_text() { return __DATE__ " " __TIME__; }

// Clang defines __GNUC__ too, so it is tested first; otherwise it would report itself as GNU C++.
std::string compiler_text() {
#if defined(__clang__)
  std::string text = "Clang C++ " __clang_version__;
#elif defined(__GNUC__)
  std::string text = "GNU C++ " __VERSION__;
#else
  std::string text = "C++";
#endif
  // Some compilers end their version text with a blank.
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

}  // namespace errors
