/*
 * Passes text to Windows through its ANSI calls, either to a debugger or into a modal error box.
 */
#include "platform/system_messages.h"

#include <windows.h>

namespace platform {

void send_to_debugger(const std::string& text) { ::OutputDebugStringA(text.c_str()); }

void show_error_window(const std::string& title, const std::string& body) {
  ::MessageBoxA(nullptr, body.c_str(), title.c_str(), MB_OK | MB_ICONERROR | MB_TASKMODAL);
}

}  // namespace platform
