// The subsystem codes of the table drivers ("DBF", "DBFFPT", ...) and of
// the table commands ("DBCMD"): which step met the failure. They travel
// with a general code of core/error_codes.h; the same number may mean one
// thing for a driver and another for a command.
#pragma once

#include <cstdint>

namespace tables {

// The drivers.
constexpr std::uint16_t kTableOpenSubcode = 1001;
constexpr std::uint16_t kMemoOpenSubcode = 1002;
constexpr std::uint16_t kReadSubcode = 1010;
constexpr std::uint16_t kCorruptionSubcode = 1012;
constexpr std::uint16_t kDataTypeSubcode = 1020;
// A table with memo fields whose memo driver is not the one in use.
constexpr std::uint16_t kMemoTypeMissingSubcode = 1056;

// The table commands.
constexpr std::uint16_t kNoFileNameSubcode = 1005;
constexpr std::uint16_t kIllegalAliasSubcode = 1010;
constexpr std::uint16_t kAliasInUseSubcode = 1011;
constexpr std::uint16_t kNoAreaForTableSubcode = 1015;
constexpr std::uint16_t kNoTableSubcode = 2001;

}  // namespace tables
