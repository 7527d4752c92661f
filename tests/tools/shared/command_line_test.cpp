/*
 * Checks how parse_command_line sorts arguments into flags, values and operands, and when it
 * throws UsageError instead. The first argument is the command's own name, which opens the error
 * messages; the options a command takes are passed in as two sets, those without a value and those
 * with one. The text after them names the operand that must be present, and an empty one lets a
 * command line without operands through.
 */
#include "tools/shared/command_line.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "tools/shared/tool_failure.h"

namespace tools {
namespace {

// The operands are read where the arguments lie: whatever stands between
// them (flags, valued options in either form, the end of the options)
// is skipped, and after "--" everything is an operand.
TEST(CommandLine, OperandsAreTheArgumentsNotTakenOtherwise) {
  struct Case {
    std::vector<const char*> arguments;
    std::vector<std::string_view> operands;
  };
  // In "--count 3 F.DAT" the 3 belongs to the option, while "--count=3" leaves the next argument
  // alone. A second "--" is an operand like the others, and so is a lone "-".
  const Case cases[] = {
      {{"companies", "F.DAT"}, {"F.DAT"}},
      {{"companies", "--count", "3", "F.DAT", "A"}, {"F.DAT", "A"}},
      {{"companies", "F.DAT", "--count=3", "--force", "A", "--deleted", "1,2"}, {"F.DAT", "A"}},
      {{"companies", "--force", "--count", "3", "--deleted", "2", "F.DAT"}, {"F.DAT"}},
      {{"companies", "F.DAT", "--", "--force", "--count", "3"}, {"F.DAT", "--force", "--count", "3"}},
      {{"companies", "-", "--", "-x", "--"}, {"-", "-x", "--"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.arguments[1]));
    const CommandLine line =
        parse_command_line(c.arguments, {"--force"}, {"--count", "--deleted"}, "FILE");
    // An ASSERT, since it leaves the test when the sizes differ, before the loop below could index
    // past the operands.
    ASSERT_EQ(line.operands.size(), c.operands.size());
    // Operands can be reached by iterating and by index; both ways must give the same sequence.
    std::vector<std::string_view> walked;
    for (std::string_view operand : line.operands) walked.push_back(operand);
    EXPECT_EQ(walked, c.operands);
    for (std::size_t i = 0; i < c.operands.size(); ++i) EXPECT_EQ(line.operands[i], c.operands[i]);
  }
  // The argument vector is a temporary that ends with this statement, so what is checked
  // afterwards is the value, not the operands, which are read where the arguments lie.
  const CommandLine line = parse_command_line(std::vector<const char*>{"x", "--count", "3", "F"},
                                              {}, {"--count"}, "FILE");
  EXPECT_EQ(line.values.at("--count"), "3");
}

// Before "--", every argument that begins with "-" (but "-" alone) is an
// option, short or long, and must be one the command takes.
TEST(CommandLine, RefusesWhatIsNotAnOptionOfTheCommand) {
  struct Case {
    std::vector<const char*> arguments;
    std::string message;
  };
  const Case cases[] = {
      {{"inventory", "-x", "srv"}, "inventory: unknown option -x"},
      {{"inventory", "srv", "--jsn"}, "inventory: unknown option --jsn"},
      {{"inventory", "--json=yes", "srv"}, "inventory: --json takes no value"},
      {{"inventory", "srv", "--format"}, "inventory: --format needs a value"},
  };
  for (const Case& c : cases) {
    try {
      parse_command_line(c.arguments, {"--json"}, {"--format"}, "DIR");
      // Reached when nothing was thrown: without it, a command line wrongly accepted would pass
      // unnoticed.
      ADD_FAILURE() << c.message;
    } catch (const UsageError& e) {
      EXPECT_EQ(std::string(e.what()), c.message);
    }
  }
}

// The same arguments are parsed twice, and the operand name alone makes the difference: "DIR"
// makes a missing operand an error, "" gives an empty list. A "--" with nothing after it counts as
// no operand.
TEST(CommandLine, NoOperandIsAUsageErrorWhereOneIsNeeded) {
  for (const std::vector<const char*>& arguments : std::vector<std::vector<const char*>>{
           {"inventory"}, {"inventory", "--json"}, {"inventory", "--"}}) {
    EXPECT_THROW(parse_command_line(arguments, {"--json"}, {}, "DIR"), UsageError);
    EXPECT_TRUE(parse_command_line(arguments, {"--json"}, {}, "").operands.empty());
  }
}

// One-letter options combine after one "-"; the first that takes a value
// takes the rest of the argument, or the next argument when none is left.
TEST(CommandLine, ShortOptionsCombineAndTakeTheirValuesAsGetoptDoes) {
  // Each letter stands for a long name, and results are kept under that long name, so "-r" is
  // found as "--recursive".
  const ShortNames short_names = {{'r', "--recursive"}, {'x', "--one-file-system"},
                                  {'j', "--jobs"}, {'f', "--format"}};
  const std::set<std::string> flags = {"--recursive", "--one-file-system"};
  const std::set<std::string> valued = {"--jobs", "--format", "--exclude"};
  struct Case {
    std::vector<const char*> arguments;
    std::set<std::string> flags;
    std::map<std::string, std::string> values;
    std::vector<std::string_view> operands;
  };
  // In "-rj4", r is a flag and j takes the 4; in "-rxj" nothing is left after j, so the next
  // argument is its value. Order matters: "-jr" gives --jobs the value "r" and sets no flag. A
  // value may itself begin with "-", as in "-f" followed by "-r".
  const Case cases[] = {
      {{"inventory", "-r", "srv"}, {"--recursive"}, {}, {"srv"}},
      {{"inventory", "-rj4", "srv"}, {"--recursive"}, {{"--jobs", "4"}}, {"srv"}},
      {{"inventory", "-rxj", "4", "srv"}, {"--recursive", "--one-file-system"}, {{"--jobs", "4"}},
       {"srv"}},
      {{"inventory", "-fjson", "-j", "2"}, {}, {{"--format", "json"}, {"--jobs", "2"}}, {}},
      {{"inventory", "-jr", "srv"}, {}, {{"--jobs", "r"}}, {"srv"}},
      {{"inventory", "-f", "-r"}, {}, {{"--format", "-r"}}, {}},
      {{"inventory", "--", "-r"}, {}, {}, {"-r"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.arguments[1]));
    const CommandLine line = parse_command_line(c.arguments, flags, valued, "", short_names);
    EXPECT_EQ(line.flags, c.flags);
    EXPECT_EQ(line.values, c.values);
    std::vector<std::string_view> operands;
    for (std::string_view operand : line.operands) operands.push_back(operand);
    EXPECT_EQ(operands, c.operands);
  }
  const std::vector<const char*> repeated = {"inventory", "--exclude", "a*", "--exclude=b", "srv"};
  const CommandLine line = parse_command_line(repeated, flags, valued, "", short_names);
  // An option given more than once keeps its values in the order given, whichever form each was
  // written in; one not given yields an empty list, not an error.
  EXPECT_EQ(line.all("--exclude"), (std::vector<std::string>{"a*", "b"}));
  EXPECT_TRUE(line.all("--jobs").empty());
}

}  // namespace
}  // namespace tools
