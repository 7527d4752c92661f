// The subsystem codes of the settings: which change met the failure. They
// travel with a general code of core/error_codes.h.
#pragma once

#include <cstdint>

namespace core {

// A negative number for a setting that takes none.
constexpr std::uint16_t kNegativeSettingSubcode = 2020;
// An output file (alternate, extra, printer) that could not be made.
constexpr std::uint16_t kOutputFileCreateSubcode = 2013;

}  // namespace core
