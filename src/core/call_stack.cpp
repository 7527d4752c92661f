#include "core/call_stack.h"

namespace core {

void CallStack::set_line(int line) {
  if (!frames_.empty()) frames_.back().line = line;
}

void CallStack::request_quit() {
  quit_requested_ = true;
  if (!handler_running()) throw QuitUnwind{};
}

void CallStack::check_quit() const {
  if (quit_requested_) throw QuitUnwind{};
}

void CallStack::push(std::string_view name, std::string_view module) {
  frames_.push_back(Frame{name, module, 0});
  saved_bases_.push_back(hooks_.enter ? hooks_.enter() : 0);
}

void CallStack::pop() {
  std::size_t saved = saved_bases_.back();
  saved_bases_.pop_back();
  if (hooks_.leave) hooks_.leave(saved);
  frames_.pop_back();
}

Activation::Activation(CallStack& stack, std::string_view name, std::string_view module)
    : stack_(stack) {
  stack_.push(name, module);
}

Activation::~Activation() { stack_.pop(); }

}  // namespace core
