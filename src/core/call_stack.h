// The stack of active routines, the activations around every call, and the
// quit request.
//
// Every call of a report procedure or of a runtime service runs inside an
// Activation: it names the routine on the stack (name, module, current
// line) and brackets the call with the variable store's enter and leave
// (through hooks, since the store lives on a higher floor). After every call
// the quit request is checked; once it is set, QuitUnwind carries the
// running routines back to start-up, which runs the exit procedure.
//
// An activation is made for every step of every loop, so it copies
// nothing: a frame refers to the names it was given, which outlive the
// call (in practice they are literals).
#pragma once

#include <cstddef>
#include <functional>
#include <string>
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

// What an activation does to the variable store on entry and exit.
struct ActivationHooks {
  std::function<std::size_t()> enter;
  std::function<void(std::size_t)> leave;
};

class CallStack {
 public:
  void set_activation_hooks(ActivationHooks hooks) { hooks_ = std::move(hooks); }

  std::size_t depth() const { return frames_.size(); }
  // Frame i counted from the innermost (0) outwards.
  const Frame& frame(std::size_t i) const { return frames_[frames_.size() - 1 - i]; }
  // The innermost frame's current source line.
  void set_line(int line);

  // The quit request: set by request_quit, cleared by the exit procedure.
  bool quit_requested() const { return quit_requested_; }
  void clear_quit() { quit_requested_ = false; }
  // Sets the request; outside an error handler it ends the running routine
  // at once by throwing QuitUnwind.
  void request_quit();
  // Throws QuitUnwind when a quit request is pending.
  void check_quit() const;

  // The mark "inside the error handler", nested.
  bool handler_running() const { return handler_depth_ > 0; }
  void enter_handler() { ++handler_depth_; }
  void leave_handler() { --handler_depth_; }

 private:
  friend class Activation;
  void push(std::string_view name, std::string_view module);
  void pop();

  std::vector<Frame> frames_;  // outermost first
  ActivationHooks hooks_;
  bool quit_requested_ = false;
  int handler_depth_ = 0;
  std::vector<std::size_t> saved_bases_;
};

// One running call: pushed on construction, popped on destruction (also
// while QuitUnwind or another exception passes through).
class Activation {
 public:
  Activation(CallStack& stack, std::string_view name, std::string_view module);
  ~Activation();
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
