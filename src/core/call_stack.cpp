#include "core/call_stack.h"

namespace core {

void CallStack::request_quit() {
  quit_requested_ = true;
  if (!handler_running()) throw_quit();
}

void CallStack::throw_quit() { throw QuitUnwind{}; }

void CallStack::grow() {
  frames_.resize(room_ * 2);
  room_ = frames_.size();
}

}  // namespace core
