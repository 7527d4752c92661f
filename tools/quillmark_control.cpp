// quillmark-control: writes and lists control files and writes companies
// tables, for the people who set up and support installations.
#include <iostream>
#include <string>
#include <vector>

#include "platform/side_file_signals.h"
#include "platform/standard_streams.h"
#include "tools/control_command.h"

int main(int argc, char** argv) {
  platform::open_missing_standard_streams();
  platform::remove_side_files_on_ending_signals();
  const char* const* words = argv;
  return tools::run_control_command(tools::Arguments(words + 1, words + argc), std::cout,
                                    std::cerr);
}
