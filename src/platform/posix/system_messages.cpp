// There is no debugger-output channel nor message window here: standard
// error, which the caller writes too, is all there is.
#include "platform/system_messages.h"

namespace platform {

void send_to_debugger(const std::string&) {}

void show_error_window(const std::string&, const std::string&) {}

}  // namespace platform
