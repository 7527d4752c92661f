// The report's module as the call stack names it: its entry procedure and
// the module its own procedures (MAIN, LESENHA) belong to.
#pragma once

namespace steps {

// The entry procedure, as start-up calls it and errors name it.
inline constexpr const char* kEntryName = "MAIN";
inline constexpr const char* kModuleName = "quillmark";

}  // namespace steps
