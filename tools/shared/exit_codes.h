// The exit codes of the companion command, the same for every command.
#pragma once

namespace tools {

// The command did what it was asked.
constexpr int kDone = 0;
// A file could not be read or written (the message says which).
constexpr int kFailed = 1;
// The command line was not understood (a pointer to the help follows).
constexpr int kBadArguments = 2;

// The inventory: every installation found would give its report, or not.
constexpr int kAllClean = kDone;
constexpr int kNotAllClean = 1;

}  // namespace tools
