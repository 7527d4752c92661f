// The operating system's own ways of telling about a failure that ends the
// process: its debugger-output channel and its modal message window.
// Systems without them (POSIX) do nothing here.
#pragma once

#include <string>

namespace platform {

// Sends the text to the debugger-output channel.
void send_to_debugger(const std::string& text);

// Shows a modal message window with the error icon, the title as its
// caption and the body as its text, and waits until it is closed. Returns
// at once when no window can be shown (no desktop).
void show_error_window(const std::string& title, const std::string& body);

}  // namespace platform
