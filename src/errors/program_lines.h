// The report's own lines on standard error: what the program says of its
// own work beside the report, as command-line tools do. Each begins with
// the program's name; a failure gives the system's words beside its code.
// The unrecoverable stop writes its own text instead.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace errors {

inline constexpr std::string_view kProgramName = "quillmark";

// "quillmark: <what> could not be written: <words> (DOS Error <code>)"
// and a line feed; without a code the line ends after "written". The
// words are `reason`, or the code's own words when it is empty.
std::string not_written_line(std::string_view what, std::uint16_t os_error,
                             std::string_view reason = {});

}  // namespace errors
