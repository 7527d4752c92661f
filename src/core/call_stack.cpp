/*
 * Handles the call stack's rarer paths: raising a quit, settling a pending leaf and growing the
 * storage.
 */
#include "core/call_stack.h"

namespace core {

void CallStack::request_quit() {
  quit_requested_ = true;
  if (!handler_running()) throw_quit();
}

void CallStack::throw_quit() { throw QuitUnwind{}; }

void CallStack::settle_leaf() {
  if (top_ == &frames_.back()) grow();
  *++top_ = *leaf_;
  leaf_ = nullptr;
}

void CallStack::grow() {
  // Resizing may move the frames, so top_ is rebuilt from its index.
  std::size_t depth = frames_in_use();
  frames_.resize(frames_.size() * 2);
  top_ = frames_.data() + depth;
}

}  // namespace core
