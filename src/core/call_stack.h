// The stack of active routines, the activations around every call, and the
// quit request.
//
// Every call of a report procedure or of a runtime service runs inside an
// Activation: it names the routine on the stack (name, module, current
// line) and brackets the call with the private keeper's enter_activation
// and leave_activation (private_keeper.h); a LeafActivation, for services
// that make no variables and run no code of the program, only names the
// routine, by a constant frame of the caller's that goes onto the stack
// only if anything is called inside the service. After every call the quit
// request is checked; once it is set, QuitUnwind carries the running
// routines back to start-up, which runs the exit procedure.
//
// An activation is made for every step of every loop, so it copies
// nothing, allocates nothing and calls nothing in the common case (no
// private made): a frame refers to the names it was given, which outlive
// the call (in practice they are literals), and the frame storage is
// reserved up front.
#pragma once

#include <cstddef>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "core/private_keeper.h"

namespace core {

struct Frame {
  std::string_view name;
  std::string_view module;
  int line = 0;
};

// Thrown when a quit request must end the running routines.
struct QuitUnwind {};

class CallStack {
 public:
  // Frames made up front: deeper nesting still works, the storage grows.
  static constexpr std::size_t kReservedFrames = 64;

  CallStack() : frames_(kReservedFrames + 1), top_(frames_.data()) {}
  CallStack(const CallStack&) = delete;
  CallStack& operator=(const CallStack&) = delete;

  // The variable store; not owned, nullptr for none (no privates then).
  void set_private_keeper(PrivateKeeper* keeper) {
    keeper_ = keeper != nullptr ? keeper : &no_privates_;
  }

  std::size_t depth() const { return frames_in_use() + (leaf_ != nullptr ? 1 : 0); }
  // Frame i counted from the innermost (0) outwards.
  const Frame& frame(std::size_t i) const {
    if (leaf_ != nullptr) {
      if (i == 0) return *leaf_;
      --i;
    }
    return *(top_ - i);
  }
  // The innermost routine's current source line (with no routine running
  // it goes to the placeholder, where nobody reads it). Only the program's
  // own routines set lines; a leaf service, which runs none of its code,
  // sets none.
  void set_line(int line) { top_->line = line; }

  // The quit request: set by request_quit, cleared by the exit procedure.
  bool quit_requested() const { return quit_requested_; }
  void clear_quit() { quit_requested_ = false; }
  // Sets the request; outside an error handler it ends the running routine
  // at once by throwing QuitUnwind.
  void request_quit();
  // Throws QuitUnwind when a quit request is pending.
  void check_quit() const {
    if (quit_requested_) throw_quit();
  }

  // The mark "inside the error handler", nested.
  bool handler_running() const { return handler_depth_ > 0; }
  void enter_handler() { ++handler_depth_; }
  void leave_handler() { --handler_depth_; }

 private:
  friend class Activation;
  friend class LeafActivation;

  // Pushes a frame, after the frame of a leaf service it is called in.
  // What may fail comes first, so a failed push leaves nothing behind.
  void push(std::string_view name, std::string_view module) {
    if (leaf_ != nullptr) settle_leaf();
    if (top_ == &frames_.back()) grow();
    *++top_ = Frame{name, module, 0};
  }
  // Pops the innermost frame.
  void pop() { --top_; }

  // A leaf service names itself by its frame, which goes onto the stack
  // only when something is called inside it (settle_leaf). A leaf inside
  // another leaf settles the outer one first.
  void enter_leaf(const Frame& frame) {
    if (leaf_ != nullptr) settle_leaf();
    leaf_ = &frame;
  }
  // Ends the innermost leaf: still pending, it is forgotten; settled, its
  // frame is popped.
  void leave_leaf() {
    if (leaf_ != nullptr)
      leaf_ = nullptr;
    else
      pop();
  }
  void settle_leaf();

  std::size_t frames_in_use() const { return static_cast<std::size_t>(top_ - frames_.data()); }
  void grow();
  [[noreturn]] static void throw_quit();

  // frames_[0] is a placeholder below the outermost routine; the running
  // frames follow it, outermost first, up to the innermost at top_. The
  // storage only grows, so a push in a loop allocates nothing.
  std::vector<Frame> frames_;
  Frame* top_;
  // The frame of the leaf service running innermost while nothing has
  // been called inside it; nullptr when there is none.
  const Frame* leaf_ = nullptr;
  NoPrivates no_privates_;
  PrivateKeeper* keeper_ = &no_privates_;
  bool quit_requested_ = false;
  int handler_depth_ = 0;
};

// One running call: pushed on construction, popped on destruction (also
// while QuitUnwind or another exception passes through).
class Activation {
 public:
  Activation(CallStack& stack, std::string_view name, std::string_view module) : stack_(stack) {
    stack.push(name, module);
    saved_base_ = stack.keeper_->enter_activation();
  }
  ~Activation() {
    stack_.keeper_->leave_activation(saved_base_);
    stack_.pop();
  }
  Activation(const Activation&) = delete;
  Activation& operator=(const Activation&) = delete;

 private:
  CallStack& stack_;
  PrivateKeeper::SavedBase saved_base_;
};

// Module name under which the runtime's own services appear.
inline constexpr const char* kRuntimeModule = "runtime";

// The call of a runtime service that runs no code of the program and makes
// no variables (an error handler it calls runs in an activation of its
// own). It names the service on the stack like any activation but leaves
// the private base alone, as there are no privates of its own to release:
// table steps run one per record. It names the service by a frame made
// once, which outlives the call (see leaf_frame).
class LeafActivation {
 public:
  LeafActivation(CallStack& stack, const Frame& frame) : stack_(stack) { stack.enter_leaf(frame); }
  ~LeafActivation() { stack_.leave_leaf(); }
  LeafActivation(const LeafActivation&) = delete;
  LeafActivation& operator=(const LeafActivation&) = delete;

 private:
  CallStack& stack_;
};

// The frame of the leaf service `name`, made once by its caller:
//   static constexpr Frame kSkip = leaf_frame("skip_records");
constexpr Frame leaf_frame(std::string_view name) { return Frame{name, kRuntimeModule, 0}; }

// Runs `body` as the leaf service of `frame` in a LeafActivation, then
// checks the quit request.
template <class Body>
void call_leaf_service(CallStack& stack, const Frame& frame, Body&& body) {
  {
    LeafActivation activation(stack, frame);
    body();
  }
  stack.check_quit();
}

// Runs `body` as the routine `name` of `module`, then checks the quit
// request (a call never lets the caller's next statement run after a quit).
template <class Body>
decltype(auto) call_routine(CallStack& stack, std::string_view name, std::string_view module,
                            Body&& body) {
  if constexpr (std::is_void_v<decltype(body())>) {
    {
      Activation activation(stack, name, module);
      body();
    }
    stack.check_quit();
  } else {
    auto result = [&] {
      Activation activation(stack, name, module);
      return body();
    }();
    stack.check_quit();
    return result;
  }
}

}  // namespace core
