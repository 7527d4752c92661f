// Windows ends a console program on Ctrl-C without the signals that would
// erase its line.
#include "platform/erased_on_signal.h"

namespace platform {

LineErasedOnSignal::LineErasedOnSignal(int, std::string_view) : on_signal_(nullptr) {}
LineErasedOnSignal::~LineErasedOnSignal() = default;
void LineErasedOnSignal::set_shown(bool) {}

}  // namespace platform
