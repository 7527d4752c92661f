#include "core/call_stack.h"

namespace core {

void CallStack::request_quit() {
  quit_requested_ = true;
  if (!handler_running()) throw_quit();
}

void CallStack::throw_quit() { throw QuitUnwind{}; }

void CallStack::grow() {
  std::size_t depth = this->depth();
  frames_.resize(frames_.size() * 2);
  top_ = frames_.data() + depth;
}

}  // namespace core
