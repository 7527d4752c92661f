#include "steps/control_steps.h"

#include "core/change_setting.h"
#include "core/file_name_options.h"
#include "platform/file_search.h"
#include "tables/cursor_moves.h"
#include "values/compare.h"
#include "values/number_text.h"
#include "values/operators.h"
#include "variables/expression_type.h"
#include "variables/memory_file.h"

namespace steps {
namespace {

using core::Value;

// The name test's option set for NO_US1 (for a plain name it changes
// nothing).
constexpr int kNameTestOptions = 11;
// The width the count is printed in.
constexpr int kCountWidth = 5;
// The table step of the walk, named on the call stack once per record.
constexpr core::Frame kSkipRecords = core::leaf_frame("skip_records");

// MAIN's source lines: the line each step stands on, which an error names.
enum MainLine : int {
  kClearScreenLine = 4,
  kFirstControlFileTestLine = 5,
  kFirstControlFileRestoreLine = 6,
  kSecondControlFileTestLine = 8,
  kSecondControlFileRestoreLine = 9,
  kNoControlFileLine = 11,
  kNoControlFileBlankLine = 12,
  kQuitLine = 13,
  kNumempLine = 16,
  kNumempBlankLine = 17,
  kDeletedOffLine = 18,
  kCompaniesTableTestLine = 19,
  kOpenTableLine = 20,
  kGoTopLine = 21,
  kCounterStartLine = 22,
  kWalkEndTestLine = 23,
  kCountUpLine = 24,
  kSkipLine = 25,
  kCountLine = 27,
  kCountBlankLine = 28,
  kNoCompaniesTableLine = 30,
  kCompanyNameLine = 33,
  kCopyIdLine = 34,
  kCopyIdBlankLine = 35,
  kDiskNumberLine = 36,
  kDiskNumberBlankLine = 37,
  kUsersTestLine = 38,
  kUsersLabelLine = 39,
  kUsersLine = 40,
  kFirstClosingBlankLine = 42,
  kLastClosingBlankLine = 45,
  kEndLine = 46,
};

// The steps, each setting its source line on the call stack as it runs,
// so that an error names MAIN and the line of the failing step. Calls of
// runtime services run in an activation of their own.
class ControlSteps {
 public:
  ControlSteps(tables::TableRuntime& runtime, ControlSink& sink) : s_(runtime), sink_(sink) {}

 private:
  // The line of the step that runs next.
  void line(MainLine number) { s_.core.call_stack.set_line(number); }

  template <class Body>
  decltype(auto) service(const char* name, Body&& body) {
    return core::call_routine(s_.core.call_stack, name, core::kRuntimeModule,
                              std::forward<Body>(body));
  }

 public:
  void run() {
    line(kClearScreenLine);
    service("clear_screen", [&] { sink_.clear_screen(); });
    if (!load_control_file()) return;
    line(kNumempLine);
    show(kNumemp);
    line(kNumempBlankLine);
    print(Shown::blank, Value::text(" "));
    line(kDeletedOffLine);
    service("change_setting", [&] {
      core::change_setting(s_.core, core::setting::deleted, Value::text("off"));
    });
    count_companies();
    line(kCompanyNameLine);
    show(kCompanyName);
    line(kCopyIdLine);
    show(kCopyId);
    line(kCopyIdBlankLine);
    print(Shown::blank, Value::text(" "));
    line(kDiskNumberLine);
    show(kDiskNumber);
    line(kDiskNumberBlankLine);
    print(Shown::blank, Value::text(" "));
    print_users();
    for (int n = kFirstClosingBlankLine; n <= kLastClosingBlankLine; ++n) {
      line(static_cast<MainLine>(n));
      print(Shown::blank, Value::text(" "));
    }
    line(kEndLine);
  }

 private:
  // The control file: the first one found of CONTROLE.OVL and CONTROLE.IC
  // is restored; without either the report says so and ends.
  bool load_control_file() {
    if (restore_if_present(kControlFiles[0], kFirstControlFileTestLine,
                           kFirstControlFileRestoreLine)) {
      return true;
    }
    if (restore_if_present(kControlFiles[1], kSecondControlFileTestLine,
                           kSecondControlFileRestoreLine)) {
      return true;
    }
    line(kNoControlFileLine);
    print(Shown::no_control_file, Value::text(" CONTROLE nao encontrado"));
    line(kNoControlFileBlankLine);
    print(Shown::blank, Value::text(""));
    line(kQuitLine);
    service("request_quit", [&] { s_.core.call_stack.request_quit(); });
    return false;
  }

  bool restore_if_present(const char* name, MainLine test_line, MainLine restore_line) {
    line(test_line);
    if (!exists(name)) return false;
    line(restore_line);
    sink_.restoring(name);
    service("restore_memory_file", [&] {
      variables::restore_memory_file(s_.core, s_.variables, Value::text(name),
                                     Value::logical(true), Value::logical(false));
    });
    return true;
  }

  // The companies table: opened when present and walked to its end,
  // deleted records counted too.
  void count_companies() {
    line(kCompaniesTableTestLine);
    if (!exists(kTableTested)) {
      line(kNoCompaniesTableLine);
      print(Shown::no_companies_table, Value::text("Firmas.dat n\xC6o encontrado"));
      return;
    }
    sink_.counting();
    line(kOpenTableLine);
    service("open_table", [&] {
      s_.work_areas.open_table(Value::logical(false), Value(), Value::text(kTableOpened), Value(),
                               Value::logical(true), Value::logical(false), Value(), Value());
    });
    line(kGoTopLine);
    service("go_top", [&] { s_.work_areas.go_top(); });
    // The counter's name is looked up once; reading it still finds a field
    // of that name first. Its value is read where it lies (the increment
    // makes a new value before the assignment changes the store).
    variables::NameEntry& xcod = s_.variables.names().find_or_create(kCounterName);
    line(kCounterStartLine);
    s_.variables.assign_variable(xcod, Value::whole(0));
    walk_counting(xcod);
    line(kCountLine);
    Value counted;
    Value count = service("number_to_text", [&] {
      counted = s_.variables.read_name(xcod);
      return values::number_to_text(s_.core.settings, s_.core.errors, counted,
                                    Value::whole(kCountWidth), std::nullopt);
    });
    print(Shown::companies, join(Value::text("Numero de Empresas cadastradas:"), count), counted);
    line(kCountBlankLine);
    print(Shown::blank, Value::text(" "));
  }

  // The walk: while not at the end, XCOD := XCOD + 1 and one record
  // forward. The loop runs once per record: the services are taken out of
  // the runtime once, before it, and it is kept out of line, apart from
  // the steps around it. Each round goes the whole way below unless it is
  // one of the quick rounds taken before it.
  [[gnu::noinline]] void walk_counting(variables::NameEntry& xcod) {
    tables::WorkAreas& areas = s_.work_areas;
    variables::VariableStore& store = s_.variables;
    core::CallStack& stack = s_.core.call_stack;
    Value field_value;
    while (true) {
      take_quick_rounds(xcod);
      stack.set_line(kWalkEndTestLine);
      // at_end only reads the cursor's flag: it raises nothing, makes no
      // private and cannot ask to quit, so it needs no activation.
      if (areas.at_end()) break;
      stack.set_line(kCountUpLine);
      // A counter that only a variable answers to, holding an integer, is
      // counted up where it lies; a field of its name or any other value
      // takes the whole path of read, increment and assign.
      Value* counter = store.variable_read_by_name(xcod);
      if (counter == nullptr || !values::increment_integer_in_place(*counter))
        count_up_by_name(xcod, field_value);
      stack.set_line(kSkipLine);
      // Skipping makes no variables and runs no code of the program, so
      // its activation only names it.
      core::call_leaf_service(stack, kSkipRecords, [&] { areas.skip_records(1); });
    }
  }

  // The rounds of the walk that change nothing but two numbers, taken
  // one after another in a tight loop: while the area is not at its end,
  // its next record is one step forward in place (counted, DELETED off)
  // and the counter is a variable holding an integer that grows where it
  // lies, the round counts up and steps. Such a round cannot fail, call
  // anything, make a variable or ask to quit, and nothing reads the call
  // stack meanwhile, so it sets no line: the round that takes the whole
  // path sets its own. A pending quit request leaves every round to the
  // whole path, which ends the walk at its next check.
  void take_quick_rounds(const variables::NameEntry& xcod) {
    if (s_.core.call_stack.quit_requested()) return;
    tables::WorkArea* area = s_.work_areas.current_area();
    Value* counter = s_.variables.variable_read_by_name(xcod);
    if (area == nullptr || counter == nullptr) return;
    const core::Settings& settings = s_.core.settings;
    while (!area->at_end && tables::steps_forward_in_place(*area, settings) &&
           values::increment_integer_in_place(*counter)) {
      tables::step_forward_in_place(*area);
    }
  }

  // The counting step's whole path: the counter read by its name (a field
  // first), increased, and assigned to the variable. Out of the walk's
  // loop, which it would only crowd.
  [[gnu::noinline]] void count_up_by_name(variables::NameEntry& xcod, Value& field_value) {
    const Value& counted = s_.variables.read_name_in_place(xcod, field_value);
    s_.variables.assign_variable(xcod, values::increment(s_.core.errors, counted));
  }

  // The users line, only when NO_US1 names something.
  void print_users() {
    line(kUsersTestLine);
    sink_.reading(kUsers.name);
    Value type = service("expression_type", [&] {
      return Value::text(variables::expression_type(s_.variables, kUsers.name, kNameTestOptions));
    });
    if (values::compare_text(s_.core.settings, type.as_text(), "U") == 0) return;
    line(kUsersLabelLine);
    print(Shown::users_label, Value::text(kUsers.label));
    line(kUsersLine);
    Value users = lesenha(read(kUsers.name), *kUsers.scrambled);
    service("print_text", [&] { sink_.print({Shown::users, users, users, false}); });
  }

  // A control value printed after its label, unscrambled first when it is
  // stored scrambled.
  void show(const ControlValue& control) {
    sink_.reading(control.name);
    Value value = read(control.name);
    if (control.scrambled) value = lesenha(value, *control.scrambled);
    print(control.shown, join(Value::text(control.label), value), value);
  }

  bool exists(const char* name) {
    return service("file_exists", [&] {
      return platform::file_exists(s_.core.directory, name,
                                   core::file_name_options(s_.core.settings));
    });
  }

  Value read(const char* name) { return s_.variables.read_name(name); }

  Value join(const Value& a, const Value& b) { return values::add(s_.core.errors, a, b); }

  Value lesenha(const Value& text, OffsetPair offsets) {
    return LESENHA(s_.core, text, Value::whole(offsets.even_offset),
                   Value::whole(offsets.odd_offset));
  }

  void print(Shown shown, const Value& text, const Value& value = Value()) {
    service("print_line", [&] { sink_.print({shown, text, value, true}); });
  }

  tables::TableRuntime& s_;
  ControlSink& sink_;
};

}  // namespace

void run_control_steps(tables::TableRuntime& runtime, ControlSink& sink) {
  ControlSteps(runtime, sink).run();
}

}  // namespace steps
