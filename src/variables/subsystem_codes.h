// The subsystem codes of the variable store and the memory-variable files,
// and the code of the stop a damaged memory-variable file causes. The
// subsystem codes travel with a general code of core/error_codes.h.
#pragma once

#include <cstdint>

namespace variables {

// A variable read that names neither a variable nor a field.
constexpr std::uint16_t kMissingVariableSubcode = 1003;

// The memory-variable files: opening or reading one to restore from, making
// or writing one to save into, and an argument of the wrong kind.
constexpr std::uint16_t kRestoreOpenSubcode = 2005;
constexpr std::uint16_t kSaveCreateSubcode = 2006;
constexpr std::uint16_t kRestoreArgumentSubcode = 2007;
constexpr std::uint16_t kSaveArgumentSubcode = 2008;

// The stop for a record that cannot be restored (its own text says why).
constexpr int kRestoreFailedCode = 9100;

}  // namespace variables
