// quillmark-control: writes and lists control files and writes companies
// tables, for the people who set up and support installations.
#include <ostream>

#include "platform/side_file_signals.h"
#include "platform/standard_streams.h"
#include "tools/control_command.h"
#include "tools/shared/descriptor_stream.h"

namespace {


}  // namespace

int main(int argc, char** argv) {
  // Before any output, the help included: a reader that has gone ends no
  // run, its output is only dropped.
  platform::ignore_broken_pipes();
  platform::open_missing_standard_streams();
  platform::remove_side_files_on_ending_signals();
  tools::DescriptorStream out(platform::kStandardOutput);
  tools::DescriptorStream err(platform::kStandardError);
  // Messages go out whole as they are made, in their place among the
  // progress line's redrawing.
  err << std::unitbuf;
  const char* const* words = argv;
  return tools::run_control_command(tools::Arguments(words + (argc > 0 ? 1 : 0), words + argc),
                                    out, err);
}
