// A Windows process has no controlling terminal to open: its console is
// the console driver's, and a stream console has no keyboard.
#include "platform/controlling_terminal.h"

namespace platform {

ControllingTerminal ControllingTerminal::open() { return ControllingTerminal(); }

ControllingTerminal::~ControllingTerminal() { close(); }

ControllingTerminal& ControllingTerminal::operator=(ControllingTerminal&& other) noexcept {
  fd_ = other.fd_;
  other.fd_ = -1;
  return *this;
}

void ControllingTerminal::close() { fd_ = -1; }

}  // namespace platform
