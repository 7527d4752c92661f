// MemoryVariable: one slot of the variable store's value table.
#pragma once

#include <cstdint>

#include "core/value.h"

namespace variables {

// Index of a slot in the value table. Handle 0 is never a variable.
using Handle = std::int32_t;
constexpr Handle kNoHandle = 0;
// The hidden mark of a variable that was released by the store while a
// reference to it was still held elsewhere.
constexpr Handle kDetached = -1;

struct MemoryVariable {
  core::Value value;
  // 1 while only the store refers to the variable; more while references
  // to it are held elsewhere.
  std::uint32_t references = 0;
  // For a private: the variable of the same name it hides (0 when none).
  Handle hidden = kNoHandle;
};

}  // namespace variables
