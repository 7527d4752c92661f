// The C runtime's mode of the standard output and error streams.
//
// Console output writes its bytes as they are: while the console is up the
// two streams are binary, so no line feed turns into CR LF on the way out.
// At exit they go back to text mode. On POSIX systems the streams have no
// such mode and both calls do nothing.
#pragma once

namespace platform {

void set_standard_streams_binary();
void set_standard_streams_text();

}  // namespace platform
