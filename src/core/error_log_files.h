// The names of the error log's files, shared by the default handler's log
// and the unrecoverable stop, which both write "error.log" in the current
// directory by default.
#pragma once

namespace core {

// The log that takes the entry when no other name is set or the configured
// one cannot be created.
inline constexpr const char* kDefaultErrorLog = "error.log";
// The new log is written under this name beside the old one before it takes
// the old one's place; an entry that cannot take it stays here.
inline constexpr const char* kErrorLogSideFile = "_error.log";

}  // namespace core
