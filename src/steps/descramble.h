// Scrambled control values: the company name, the disk number and the
// number of users are stored with every byte shifted up by one of two
// offsets, the choice alternating with the byte's position (1-based: odd
// positions take the odd offset, even positions the even offset), modulo
// 256. LESENHA shifts them back.
//
// The offsets are build options, the same for the report and for every
// tool that writes control files.
#pragma once

#include <string>
#include <string_view>

#include "core/services.h"
#include "core/value.h"

namespace steps {

struct OffsetPair {
  int even_offset;
  int odd_offset;
};

// The company name (NOMEMP1001).
inline constexpr OffsetPair kNameOffsets{QM_NAME_EVEN_OFFSET, QM_NAME_ODD_OFFSET};
// The disk number (NO_HD) and the number of users (NO_US1).
inline constexpr OffsetPair kNumberOffsets{QM_NUMBER_EVEN_OFFSET, QM_NUMBER_ODD_OFFSET};

// Plain bytes both ways, for the tools that write and read control files.
std::string scramble(std::string_view bytes, OffsetPair offsets);
std::string unscramble(std::string_view bytes, OffsetPair offsets);

// The report's procedure: unscrambles `text` in an activation of its own,
// step by step through the runtime's value services, so that a failure
// names the service, LESENHA and its line, and the caller.
core::Value LESENHA(core::Services& services, const core::Value& text,
                    const core::Value& even_offset, const core::Value& odd_offset);

}  // namespace steps
