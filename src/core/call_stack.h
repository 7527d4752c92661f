// The stack of active routines, the activations around every call, and the
// quit request.
//
// Every call of a report procedure or of a runtime service runs inside an
// Activation: it names the routine on the stack (name, module, current
// line) and brackets the call with the variable store's enter and leave
// (through an observer interface, since the store lives on a higher floor).
// After every call the quit request is checked; once it is set, QuitUnwind
// carries the running routines back to start-up, which runs the exit
// procedure.
//
// An activation is made for every step of every loop, so it copies
// nothing and allocates nothing in the common case: a frame refers to the
// names it was given, which outlive the call (in practice they are
// literals), and the frame storage is reserved up front.
#pragma once

#include <cstddef>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace core {

struct Frame {
  std::string_view name;
  std::string_view module;
  int line = 0;
};

// Thrown when a quit request must end the running routines.
struct QuitUnwind {};

// Told when an activation begins (before its frame is pushed) and ends
// (before its frame is popped): the variable store, which keeps the
// private base of every running activation itself.
class ActivationObserver {
 public:
  virtual void enter_activation() = 0;
  virtual void leave_activation() = 0;

 protected:
  ~ActivationObserver() = default;
};

class CallStack {
 public:
  // Frames made up front: deeper nesting still works, the storage grows.
  static constexpr std::size_t kReservedFrames = 64;

  CallStack() : frames_(kReservedFrames + 1) { place_ends(); }
  CallStack(const CallStack&) = delete;
  CallStack& operator=(const CallStack&) = delete;

  // Not owned; nullptr for none.
  void set_activation_observer(ActivationObserver* observer) { observer_ = observer; }

  std::size_t depth() const { return static_cast<std::size_t>(top_ - frames_.data()); }
  // Frame i counted from the innermost (0) outwards.
  const Frame& frame(std::size_t i) const { return top_[-static_cast<std::ptrdiff_t>(i)]; }
  // The innermost frame's current source line (with no routine running
  // it goes to the placeholder, where nobody reads it).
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
  // What may fail comes first, so a failed push leaves nothing behind.
  void push(std::string_view name, std::string_view module) {
    if (top_ == last_) grow();
    if (observer_ != nullptr) observer_->enter_activation();
    *++top_ = Frame{name, module, 0};
  }
  void pop() {
    if (observer_ != nullptr) observer_->leave_activation();
    --top_;
  }
  void grow();
  // Points top_ and last_ into the storage for the current depth.
  void place_ends(std::size_t depth = 0) {
    top_ = frames_.data() + depth;
    last_ = frames_.data() + (frames_.size() - 1);
  }
  [[noreturn]] static void throw_quit();

  // frames_[0] is a placeholder below the outermost routine; the running
  // frames follow it, outermost first, up to top_. The storage only grows
  // (up to last_), so a push in a loop allocates nothing.
  std::vector<Frame> frames_;
  Frame* top_ = nullptr;
  Frame* last_ = nullptr;
  ActivationObserver* observer_ = nullptr;
  bool quit_requested_ = false;
  int handler_depth_ = 0;
};

// One running call: pushed on construction, popped on destruction (also
// while QuitUnwind or another exception passes through).
class Activation {
 public:
  Activation(CallStack& stack, std::string_view name, std::string_view module) : stack_(stack) {
    stack_.push(name, module);
  }
  ~Activation() { stack_.pop(); }
  Activation(const Activation&) = delete;
  Activation& operator=(const Activation&) = delete;

 private:
  CallStack& stack_;
};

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

// Module name under which the runtime's own services appear.
inline constexpr const char* kRuntimeModule = "runtime";

}  // namespace core
