// The private variables' base around every activation.
//
// A private variable belongs to the activation in whose part of the
// private stack it lies; the private base is where the current
// activation's part begins. Every activation saves the base on entry and
// puts it back on exit, releasing the privates it made. The variable store
// (on a higher floor) is the keeper: it keeps the figures below up to date
// and releases privates. The two operations run on every call, so they
// are plain arithmetic on those figures and call into the store only when
// the ending activation made privates.
#pragma once

#include <cstddef>
#include <cstdint>

namespace core {

class PrivateKeeper {
 public:
  // What an activation saved: the base, and the releases of all variables
  // by then (a later release of all variables empties the saved base).
  struct SavedBase {
    std::size_t base;
    std::uint64_t releases;
  };

  // At the start of every activation: remember the private base, then set
  // it to the top of the private stack.
  SavedBase enter_activation() {
    SavedBase saved{figures_.base, figures_.releases};
    figures_.base = figures_.count;
    return saved;
  }
  // At the end of every activation: release the privates above the base,
  // then set the base back to the saved one (to 0 when all variables were
  // released meanwhile, and never above the top of the stack).
  void leave_activation(const SavedBase& saved) {
    if (figures_.count > figures_.base) release_privates_above_base();
    std::size_t base = saved.releases == figures_.releases ? saved.base : 0;
    figures_.base = base < figures_.count ? base : figures_.count;
  }

 protected:
  PrivateKeeper() = default;
  ~PrivateKeeper() = default;
  PrivateKeeper(const PrivateKeeper&) = delete;
  PrivateKeeper& operator=(const PrivateKeeper&) = delete;

  // Releases the privates from the top of the stack down to the base and
  // sets `count` to what is left.
  virtual void release_privates_above_base() = 0;

  struct Figures {
    std::size_t count = 0;       // privates on the stack
    std::size_t base = 0;        // where the current activation's privates begin
    std::uint64_t releases = 0;  // releases of all variables so far
  };
  Figures figures_;
};

// The keeper where no variable store is attached: there are never any
// privates, so nothing is ever released.
class NoPrivates final : public PrivateKeeper {
 protected:
  void release_privates_above_base() override {}
};

}  // namespace core
