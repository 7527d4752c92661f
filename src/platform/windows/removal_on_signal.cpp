#include "platform/removal_on_signal.h"

namespace platform {

// A console's close or break ends the process without running the
// runtime's code; the side file stays for the next run to clear.
RemovedOnSignal::RemovedOnSignal(const std::string&) {}

void RemovedOnSignal::release() { slot_ = -1; }

}  // namespace platform
