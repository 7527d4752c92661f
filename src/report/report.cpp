#include "report/report.h"

#include "steps/control_steps.h"

namespace report {
namespace {

// The report's sink: every text on the console, as the steps print it.
class ConsoleSink : public steps::ControlSink {
 public:
  explicit ConsoleSink(console::Console& console) : console_(console) {}

  void clear_screen() override {
    console_.screen().clear_screen();
    console_.screen().set_cursor(0, 0);
  }

  void print(const steps::Printed& printed) override {
    if (printed.new_row) {
      console_.output().print_line({printed.text});
    } else {
      console_.output().print_text({printed.text});
    }
  }

 private:
  console::Console& console_;
};

}  // namespace

void MAIN(process::Runtime& runtime, const std::vector<std::string>& arguments) {
  (void)arguments;  // the report takes no arguments
  ConsoleSink sink(runtime.console);
  steps::run_control_steps(runtime, sink);
}

}  // namespace report
