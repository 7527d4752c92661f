// Windows ends a program without the signals that would remove its side
// files; a later run clears what is left (remove_unheld_file).
#include "platform/side_file_signals.h"

namespace platform {

void remove_side_files_on_ending_signals() {}

SideFileWatch::SideFileWatch(const Directory&, const std::string&) {}
SideFileWatch::~SideFileWatch() = default;

}  // namespace platform
