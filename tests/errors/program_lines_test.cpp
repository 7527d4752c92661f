#include "errors/program_lines.h"

#include <gtest/gtest.h>

namespace errors {
namespace {

// The code and its words follow "written" only when there is a code; the
// words given stand in for the code's own.
TEST(NotWrittenLine, GivesTheCodeAndItsWordsOnlyWhenThereIsACode) {
  struct Case {
    std::uint16_t os_error;
    std::string reason;
    std::string line;
  };
  const Case cases[] = {
      {0, "", "quillmark: error.log could not be written\n"},
      {0, "ignored without a code", "quillmark: error.log could not be written\n"},
      {5, "", "quillmark: error.log could not be written: permission denied (DOS Error 5)\n"},
      {5, "the directory is append-only",
       "quillmark: error.log could not be written: the directory is append-only (DOS Error 5)\n"},
      {1, "x", "quillmark: error.log could not be written: x (DOS Error 1)\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.os_error);
    EXPECT_EQ(not_written_line("error.log", c.os_error, c.reason), c.line);
  }
}

}  // namespace
}  // namespace errors
