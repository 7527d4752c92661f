// The runtime's version and build, as the error log reports them: one place
// for every constant of the build that the log shows.
#pragma once

#include <string>

namespace errors {

// "Corvalis build 1.0.0 Intl. (QLex) (Rev. 1)".
std::string runtime_version_text();
// "Mmm dd yyyy hh:mm:ss": when this runtime was compiled (the day
// right-aligned in two characters).
std::string build_date_time_text();
// Name and version of the compiler that built the runtime.
std::string compiler_text();
// The interpreter's optimisation level.
inline constexpr int kOptimizationLevel = 2;

}  // namespace errors
