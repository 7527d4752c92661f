// A control file for the programs to read, written by the companion
// command's own writer. Only the test programs that link the companion
// include this, so it is a header alone.
#pragma once

#include <string>
#include <vector>

#include "support/test_support.h"
#include "tools/control/control_file.h"
#include "tools/control/control_values.h"

namespace testing_support {

// "CONTROLE.OVL" in `dir`, of NAME[:KIND]=VALUE arguments as the companion
// command takes them; the three scrambled values are scrambled when they
// are texts.
inline void write_control(const TempDir& dir, const std::vector<std::string>& assignments) {
  tools::WriteRequest request;
  request.path = dir.file("CONTROLE.OVL");
  for (const std::string& text : assignments) {
    request.variables.push_back(tools::parse_assignment(text, 10));
  }
  tools::scramble_texts(request.variables);
  tools::write_control_file(request);
}

}  // namespace testing_support
