// Windows has none of the ending signals: no action is ever run, and a
// console has no hang-up to end on.
#include "platform/ending_signals.h"

#include <cstdlib>

namespace platform {

OnEndingSignal::OnEndingSignal(EndingAction) {}
OnEndingSignal::~OnEndingSignal() = default;

EndingSignalsHeld::EndingSignalsHeld() = default;
EndingSignalsHeld::~EndingSignalsHeld() = default;

WholeWrite::WholeWrite() = default;
WholeWrite::~WholeWrite() = default;

void end_as_on_hang_up() { std::_Exit(1); }

}  // namespace platform
