#include "report/report.h"

#include "core/change_setting.h"
#include "core/file_name_options.h"
#include "platform/file_search.h"
#include "report/descramble.h"
#include "values/compare.h"
#include "values/number_text.h"
#include "values/operators.h"
#include "variables/memory_file.h"
#include "variables/name_test.h"

namespace report {
namespace {

using core::Value;

// The report's steps, each setting its source line on the call stack as it
// runs, so that an error names MAIN and the line of the failing step. Calls
// of runtime services run in an activation of their own.
class Report {
 public:
  explicit Report(process::Runtime& runtime) : rt_(runtime) {}

 private:
  // The line of the step that runs next.
  void line(int number) { rt_.core.call_stack.set_line(number); }

  template <class Body>
  decltype(auto) service(const char* name, Body&& body) {
    return core::call_routine(rt_.core.call_stack, name, core::kRuntimeModule,
                              std::forward<Body>(body));
  }

 public:

  void run() {
    line(4);
    service("clear_screen", [&] {
      rt_.console.screen().clear_screen();
      rt_.console.screen().set_cursor(0, 0);
    });
    if (!load_control_file()) return;
    line(16);
    print(join(Value::text("Numero de Empresas:"), read("NUMEMP")));
    line(17);
    print(Value::text(" "));
    line(18);
    service("change_setting", [&] {
      core::change_setting(rt_.core.settings, rt_.core.errors, core::setting::deleted,
                           Value::text("off"));
    });
    count_companies();
    line(33);
    print(join(Value::text("Empresa:"), lesenha(read("NOMEMP1001"), kNameOffsets)));
    line(34);
    print(join(Value::text("Copia: "), read("NVERSAO1")));
    line(35);
    print(Value::text(" "));
    line(36);
    print(join(Value::text("Numero do HD:"), lesenha(read("NO_HD"), kNumberOffsets)));
    line(37);
    print(Value::text(" "));
    print_users();
    for (int n = 42; n <= 45; ++n) {
      line(n);
      print(Value::text(" "));
    }
    line(46);
  }

 private:
  // The control file: the first one found of CONTROLE.OVL and CONTROLE.IC
  // is restored; without either the report says so and ends.
  bool load_control_file() {
    if (restore_if_present("CONTROLE.OVL", 5)) return true;
    if (restore_if_present("CONTROLE.IC", 8)) return true;
    line(11);
    print(Value::text(" CONTROLE nao encontrado"));
    line(12);
    print(Value::text(""));
    line(13);
    service("request_quit", [&] { rt_.core.call_stack.request_quit(); });
    return false;
  }

  bool restore_if_present(const char* name, int test_line) {
    line(test_line);
    if (!exists(name)) return false;
    line(test_line + 1);
    service("restore_memory_file", [&] {
      variables::restore_memory_file(rt_.core, rt_.variables, Value::text(name),
                                     Value::logical(true), Value::logical(false));
    });
    return true;
  }

  // The companies table: opened when present and walked to its end,
  // deleted records counted too.
  void count_companies() {
    line(19);
    if (!exists("FIRMAS.DAT")) {
      line(30);
      print(Value::text("Firmas.dat n\xC6o encontrado"));
      return;
    }
    line(20);
    service("open_table", [&] {
      rt_.work_areas.open_table(Value::logical(false), Value(), Value::text("firmas.dat"),
                                Value(), Value::logical(true), Value::logical(false), Value(),
                                Value());
    });
    line(21);
    service("go_top", [&] { rt_.work_areas.go_top(); });
    // The counter's name is looked up once; reading it still finds a field
    // of that name first. Its value is read where it lies (the increment
    // makes a new value before the assignment changes the store).
    variables::NameEntry& xcod = rt_.variables.names().find_or_create("XCOD");
    line(22);
    rt_.variables.assign_variable(xcod, Value::whole(0));
    walk_counting(xcod);
    line(27);
    Value count = service("number_to_text", [&] {
      return values::number_to_text(rt_.core.settings, rt_.core.errors,
                                    rt_.variables.read_name(xcod), Value::whole(5), std::nullopt);
    });
    print(join(Value::text("Numero de Empresas cadastradas:"), count));
    line(28);
    print(Value::text(" "));
  }

  // The walk: while not at the end, XCOD := XCOD + 1 and
  // one record forward. The services are taken out of the runtime once, as
  // the loop runs once per record.
  void walk_counting(variables::NameEntry& xcod) {
    tables::WorkAreas& areas = rt_.work_areas;
    variables::VariableStore& store = rt_.variables;
    core::ErrorLauncher& errors = rt_.core.errors;
    core::CallStack& stack = rt_.core.call_stack;
    Value field_value;
    while (true) {
      line(23);
      // at_end only reads the cursor's flag: it raises nothing, makes no
      // private and cannot ask to quit, so it needs no activation.
      if (areas.at_end()) break;
      line(24);
      // A counter that only a variable answers to, holding an integer, is
      // counted up where it lies; a field of its name or any other value
      // takes the whole path of read, increment and assign.
      Value* counter = store.variable_read_by_name(xcod);
      if (counter == nullptr || !values::increment_integer_in_place(*counter)) {
        const Value& counted = store.read_name_in_place(xcod, field_value);
        store.assign_variable(xcod, values::increment(errors, counted));
      }
      line(25);
      // Skipping makes no variables, so its activation only names it.
      core::call_leaf_service(stack, "skip_records", [&] { areas.skip_records(1); });
    }
  }

  // The users line, only when NO_US1 names something.
  void print_users() {
    line(38);
    Value type = service("expression_type", [&] {
      return Value::text(variables::expression_type(rt_.variables, "NO_US1", 11));
    });
    if (values::compare_text(rt_.core.settings, type.as_text(), "U") == 0) return;
    line(39);
    print(Value::text("Numero de Uus\xA0rio:"));
    line(40);
    Value users = lesenha(read("NO_US1"), kNumberOffsets);
    service("print_text", [&] { rt_.console.output().print_text({users}); });
  }

  bool exists(const char* name) {
    return service("file_exists", [&] {
      return platform::file_exists(name, core::file_name_options(rt_.core.settings));
    });
  }

  Value read(const char* name) { return rt_.variables.read_name(name); }

  Value join(const Value& a, const Value& b) { return values::add(rt_.core.errors, a, b); }

  Value lesenha(const Value& text, OffsetPair offsets) {
    return LESENHA(rt_.core, text,
                   Value::whole(offsets.even_offset), Value::whole(offsets.odd_offset));
  }

  void print(const Value& text) {
    service("print_line", [&] { rt_.console.output().print_line({text}); });
  }

  process::Runtime& rt_;
};

}  // namespace

void MAIN(process::Runtime& runtime, const std::vector<std::string>& arguments) {
  (void)arguments;  // the report takes no arguments
  Report(runtime).run();
}

}  // namespace report
