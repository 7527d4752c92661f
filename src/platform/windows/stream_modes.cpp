// The C runtime turns a line feed into CR LF on a stream in text mode, its
// default; binary mode passes every byte through.
#include "platform/stream_modes.h"

#include <fcntl.h>
#include <io.h>

namespace platform {
namespace {

constexpr int kStandardOutput = 1;
constexpr int kStandardError = 2;

// A stream the process was started without keeps its failure to itself.
void set_mode(int mode) {
  ::_setmode(kStandardOutput, mode);
  ::_setmode(kStandardError, mode);
}

}  // namespace

void set_standard_streams_binary() { set_mode(_O_BINARY); }
void set_standard_streams_text() { set_mode(_O_TEXT); }

}  // namespace platform
