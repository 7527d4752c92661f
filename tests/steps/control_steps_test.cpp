#include "steps/control_steps.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

#include "support/control_fixture.h"
#include "support/test_support.h"
#include "tables/table_runtime.h"
#include "tools/companies/companies_table.h"

namespace steps {
namespace {

using core::Value;

// Writes down everything the steps tell it, one line an event. A printed
// text carries the line of MAIN it was printed at and the routine it was
// printed in, as an error raised there would name them.
class RecordingSink : public ControlSink {
 public:
  explicit RecordingSink(const core::CallStack& stack) : stack_(stack) {}

  void clear_screen() override { events.push_back("clear " + routine()); }
  void print(const Printed& printed) override {
    std::string event = std::to_string(main_line()) + (printed.new_row ? " row " : " at ") +
                        value_text(printed.text);
    if (!printed.value.is_nil()) event += " [" + value_text(printed.value) + "]";
    events.push_back(event + " " + routine());
  }
  void restoring(const char* name) override { events.push_back(std::string("restoring ") + name); }
  void counting() override { events.push_back("counting"); }
  void reading(const char* name) override { events.push_back(std::string("reading ") + name); }

  std::vector<std::string> events;

 private:
  std::string routine() const { return std::string(stack_.frame(0).name); }
  int main_line() const { return stack_.frame(stack_.depth() - 1).line; }
  static std::string value_text(const Value& value) {
    if (value.is_text()) return value.as_text();
    if (value.is_whole_number()) return std::to_string(value.as_whole());
    return std::string("<") + core::type_letter(value) + ">";
  }

  const core::CallStack& stack_;
};

// An installation in a fresh directory, and the steps run over it as the
// report runs them: in MAIN's activation, every error recorded and
// answered with a quit, as the report's handler answers what it does not
// settle.
struct StepsRig {
  StepsRig()
      : runtime([this](core::RuntimeError& e) {
          raised.push_back(e);
          runtime.core.call_stack.request_quit();
          return Value();
        }) {}

  // The steps' run; true when they ended with a quit request.
  bool run() {
    try {
      core::call_routine(runtime.core.call_stack, kEntryName, kModuleName, [&] {
        run_control_steps(runtime, sink);
      });
    } catch (const core::QuitUnwind&) {
      return true;
    }
    return false;
  }

  void write_companies(std::uint32_t count, std::vector<std::uint32_t> deleted) {
    tools::CompaniesRequest request;
    request.path = dir.file("FIRMAS.DAT");
    request.count = count;
    request.deleted = std::move(deleted);
    tools::write_companies_table(request);
  }

  testing_support::TempDir dir;
  testing_support::ScopedCwd cwd{dir.path()};
  std::vector<core::RuntimeError> raised;
  tables::TableRuntime runtime;
  RecordingSink sink{runtime.core.call_stack};
};

// The control values of the installations below, without NO_US1, and the
// events of the steps they come to: the start, the values from the name
// to the disk number, and the closing rows.
const std::vector<std::string> kControl = {"NUMEMP=12", "NOMEMP1001=Padaria Central",
                                           "NVERSAO1=3.05-A", "NO_HD=4711-0815"};

std::vector<std::string> start_events(const std::string& control_file) {
  return {"clear clear_screen", "restoring " + control_file, "reading NUMEMP",
          "16 row Numero de Empresas:12 [12] print_line", "17 row   print_line"};
}

const std::vector<std::string> kValueEvents = {
    "reading NOMEMP1001",
    "33 row Empresa:Padaria Central [Padaria Central] print_line",
    "reading NVERSAO1",
    "34 row Copia: 3.05-A [3.05-A] print_line",
    "35 row   print_line",
    "reading NO_HD",
    "36 row Numero do HD:4711-0815 [4711-0815] print_line",
    "37 row   print_line",
    "reading NO_US1",
};

const std::vector<std::string> kClosingEvents = {"42 row   print_line", "43 row   print_line",
                                                 "44 row   print_line", "45 row   print_line"};

std::vector<std::string> joined(std::initializer_list<std::vector<std::string>> parts) {
  std::vector<std::string> all;
  for (const std::vector<std::string>& part : parts) {
    all.insert(all.end(), part.begin(), part.end());
  }
  return all;
}

TEST(ControlSteps, AWholeInstallationIsReadAndShownInTheReportsOrder) {
  StepsRig rig;
  std::vector<std::string> control = kControl;
  control.push_back("NO_US1=5");
  testing_support::write_control(rig.dir, control);
  rig.write_companies(3, {2});

  EXPECT_FALSE(rig.run());
  const std::vector<std::string> counted = {
      "counting",
      "27 row Numero de Empresas cadastradas:    3 [3] print_line",
      "28 row   print_line",
  };
  const std::vector<std::string> users = {
      "39 row Numero de Uus\xA0rio: print_line",
      "40 at 5 [5] print_text",
  };
  EXPECT_EQ(rig.sink.events, joined({start_events("CONTROLE.OVL"), counted, kValueEvents, users,
                                     kClosingEvents}));
  EXPECT_TRUE(rig.raised.empty());
  EXPECT_EQ(rig.runtime.core.call_stack.depth(), 0u);
}

// The walk counts every record from the first to the last, deleted ones
// too, and stops at the end however the table begins and ends.
TEST(ControlSteps, TheWalkCountsEveryRecordToTheEnd) {
  struct Case {
    std::uint32_t records;
    std::vector<std::uint32_t> deleted;
    const char* counted;
  };
  const Case cases[] = {
      {0, {}, "    0"},
      {1, {}, "    1"},
      {1, {1}, "    1"},
      {2, {2}, "    2"},
      {1500, {1, 750, 1500}, " 1500"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.records);
    StepsRig rig;
    testing_support::write_control(rig.dir, kControl);
    rig.write_companies(c.records, c.deleted);

    EXPECT_FALSE(rig.run());
    const std::string count = std::to_string(c.records);
    EXPECT_NE(std::find(rig.sink.events.begin(), rig.sink.events.end(),
                        std::string("27 row Numero de Empresas cadastradas:") + c.counted + " [" +
                            count + "] print_line"),
              rig.sink.events.end());
    EXPECT_TRUE(rig.raised.empty());
    EXPECT_EQ(rig.runtime.core.call_stack.depth(), 0u);
  }
}

TEST(ControlSteps, WithoutAControlFileTheStepsSaySoAndAskToQuit) {
  StepsRig rig;
  rig.write_companies(3, {});

  EXPECT_TRUE(rig.run());
  const std::vector<std::string> expected = {
      "clear clear_screen",
      "11 row  CONTROLE nao encontrado print_line",
      "12 row  print_line",
  };
  EXPECT_EQ(rig.sink.events, expected);
  EXPECT_TRUE(rig.raised.empty());
}

// The second control file, no companies table and no NO_US1: the table's
// line says it is missing, and the users line is left out.
TEST(ControlSteps, TheSecondControlFileServesAndWhatIsMissingIsLeftOut) {
  StepsRig rig;
  testing_support::write_control(rig.dir, kControl);
  std::filesystem::rename(rig.dir.file("CONTROLE.OVL"), rig.dir.file("CONTROLE.IC"));

  EXPECT_FALSE(rig.run());
  const std::vector<std::string> no_table = {"30 row Firmas.dat n\xC6o encontrado print_line"};
  EXPECT_EQ(rig.sink.events,
            joined({start_events("CONTROLE.IC"), no_table, kValueEvents, kClosingEvents}));
  EXPECT_TRUE(rig.raised.empty());
}

// A step that fails raises through the runtime's launcher, named after
// MAIN and the step's line, and a quit from the handler ends the steps
// there.
TEST(ControlSteps, AFailingStepRaisesAtItsLineAndAQuitEndsTheSteps) {
  StepsRig rig;
  testing_support::write_control(rig.dir, {"NVERSAO1=1"});

  EXPECT_TRUE(rig.run());
  const std::vector<std::string> expected = {"clear clear_screen", "restoring CONTROLE.OVL",
                                             "reading NUMEMP"};
  EXPECT_EQ(rig.sink.events, expected);
  ASSERT_EQ(rig.raised.size(), 1u);
  EXPECT_EQ(rig.raised[0].operation, "NUMEMP");
  EXPECT_EQ(rig.raised[0].procname, "MAIN");
  EXPECT_EQ(rig.raised[0].procline, 16);
  EXPECT_EQ(rig.runtime.core.call_stack.depth(), 0u);
}

}  // namespace
}  // namespace steps
