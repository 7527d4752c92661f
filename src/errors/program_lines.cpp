/*
 * Puts together the one-line report of a failed write as a string, which the caller has to print.
 */
#include "errors/program_lines.h"

#include "platform/os_error.h"

namespace errors {

std::string not_written_line(std::string_view what, std::uint16_t os_error,
                             std::string_view reason) {
  std::string line(kProgramName);
  line += ": ";
  line += what;
  line += " could not be written";
  // Without a code a given reason is dropped as well.
  if (os_error != 0) {
    const std::string words = reason.empty() ? platform::os_error_text(os_error) : std::string(reason);
    line += ": " + words + " (DOS Error " + std::to_string(os_error) +
            ")";
  }
  return line + "\n";
}

}  // namespace errors
