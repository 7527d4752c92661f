// POSIX streams carry bytes as they are: nothing to switch.
#include "platform/stream_modes.h"

namespace platform {

void set_standard_streams_binary() {}
void set_standard_streams_text() {}

}  // namespace platform
