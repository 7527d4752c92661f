// The process's standard streams, made safe before anything else is opened.
#pragma once

namespace platform {

// The descriptors (and C runtime handles) of the standard streams.
constexpr int kStandardInput = 0;
constexpr int kStandardOutput = 1;
constexpr int kStandardError = 2;

// Puts the null device on each of standard input, output and error that
// the process was started without. A file opened later then never takes
// the place of one of them, so console output never lands in a table or a
// log. Call it before anything is opened.
void open_missing_standard_streams();

// Output to a reader that has gone away fails instead of ending the
// process; the output is dropped and the run goes on.
void ignore_broken_pipes();

// The C runtime's mode of standard output and error. Console output writes
// its bytes as they are: while the console is up the two streams are
// binary, so no line feed turns into CR LF on the way out; at exit they go
// back to text mode. POSIX streams have no such mode: both do nothing.
void set_standard_streams_binary();
void set_standard_streams_text();

}  // namespace platform
