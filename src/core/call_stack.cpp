#include "core/call_stack.h"

namespace core {

void CallStack::request_quit() {
  quit_requested_ = true;
  if (!handler_running()) throw_quit();
}

void CallStack::throw_quit() { throw QuitUnwind{}; }

}  // namespace core
