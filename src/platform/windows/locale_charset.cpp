// The console's output code page tells whether it takes UTF-8.
#include "platform/terminal_charset.h"

#include <windows.h>

namespace platform {

bool locale_is_utf8() { return ::GetConsoleOutputCP() == CP_UTF8; }

}  // namespace platform
