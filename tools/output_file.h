// Claiming the file the companion command is about to write.
//
// An existing file is never replaced unless the caller says so. File names
// are matched without regard to letter case, as the runtime matches them
// when it opens a file: with "FIRMAS.DAT" present, "firmas.dat" names it
// too, so that name is taken as existing and, when replacing, the file
// that exists is the one replaced.
#pragma once

#include <cstdint>
#include <string>

namespace tools {

struct OutputClaim {
  std::string path;      // the name to write under (the existing one when replacing)
  bool created = false;  // the file did not exist before: this run made it
};

// Makes sure `path` may be written: creates it, empty, when it does not
// exist; refuses (ToolFailure) when it exists and `replace` is false.
OutputClaim claim_output(const std::string& path, bool replace);

// Removes what a failed run left behind, only when the run created it.
void discard_output(const OutputClaim& claim);

// The operating system's text for an errno value.
std::string os_reason(int errno_value);
// The text for a code of the runtime's file layer (its codes 2, 3 and 32
// stand for several errno values; others are errno values).
std::string file_layer_reason(std::uint16_t code);

}  // namespace tools
