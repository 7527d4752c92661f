// quillmark-control: writes and lists control files and writes companies
// tables, for the people who set up and support installations.
#include <iostream>
#include <string>
#include <vector>

#include "tools/control_command.h"

int main(int argc, char** argv) {
  std::vector<std::string> arguments(argv + 1, argv + argc);
  return tools::run_control_command(arguments, std::cout, std::cerr);
}
