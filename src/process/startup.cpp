#include "process/startup.h"

#include <cstdlib>
#include <new>

#include "console/driver_choice.h"
#include "platform/file.h"
#include "platform/terminal_io.h"
#include "errors/build_info.h"
#include "errors/default_error_handler.h"
#include "errors/program_lines.h"
#include "platform/ending_signals.h"
#include "platform/os_queries.h"
#include "platform/side_file_signals.h"
#include "platform/standard_streams.h"
#include "platform/terminal_charset.h"

namespace process {
namespace {

constexpr const char* kTraceFile = "trace.log";

// The trace file is emptied when it exists; it is never created here.
void empty_trace_file(const platform::Directory& directory) {
  platform::empty_existing_file(directory, kTraceFile);
}

// "STDERR": no value or 0 sends the error output to standard output, a
// positive number to that handle.
int error_output_handle(const SwitchChoices& chosen) {
  const std::optional<std::string>& value = chosen.error_output;
  if (!value) return platform::kStandardError;
  int handle = std::atoi(value->c_str());
  return handle > 0 ? handle : platform::kStandardOutput;
}

// The information lines are a courtesy; a closed stream loses them. They
// pass by the screen, which then takes back what the console shows.
void write_line(console::Console& console, int fd, const std::string& text) {
  console.write_direct(fd, text + "\n");
}

// "INFO" at interpreter start, after the driver's description: memory,
// threading and optimisation.
void write_runtime_info(console::Console& console, int fd) {
  write_line(console, fd,
             "Memory available: " + std::to_string(platform::available_memory() / 1024) +
                 " KB; threads: 1 (no multi-threading); optimisation level: " +
                 std::to_string(errors::kOptimizationLevel));
}

// "BUILD": what runtime this is and how it was built.
void write_build_info(console::Console& console, int fd) {
  write_line(console, fd,
             errors::runtime_version_text() + ", built " + errors::build_date_time_text() +
                 " with " + errors::compiler_text());
}

void start_console(Runtime& rt) {
  std::unique_ptr<console::ConsoleDriver> driver = rt.take_console_driver();
  if (!driver) driver = console::make_driver_for(rt.chosen.driver);
  if (auto failure = rt.console.start(std::move(driver))) {
    rt.core.unrecoverable.stop(failure->code, failure->text);
  }
  rt.console.register_stop_hooks(rt.core.unrecoverable);
  // A terminal that hangs up while a key is awaited chose nothing: the run
  // ends as the hang-up's signal ends it.
  rt.console.set_hang_up([] { platform::end_as_on_hang_up(); });
  if (rt.chosen.info) rt.console.write_info(rt.core.unrecoverable.error_output());
}

// Output that did not arrive for a reason other than a reader that has
// gone makes the run a failure.
int tell_output_failure(std::uint16_t code) {
  platform::write_all(platform::kStandardError, errors::not_written_line("standard output", code));
  return 1;
}

}  // namespace

void start_services(Runtime& rt) {
  rt.core.unrecoverable.set_error_output(error_output_handle(rt.chosen));
  rt.core.unrecoverable.set_utf8_text(platform::locale_is_utf8());
  start_console(rt);
  // After the console: a terminal's own restore then still runs, once the
  // side files are gone.
  platform::remove_side_files_on_ending_signals();
  int info_fd = rt.core.unrecoverable.error_output();
  if (rt.chosen.info) write_runtime_info(rt.console, info_fd);
  if (rt.chosen.build) write_build_info(rt.console, info_fd);
  empty_trace_file(rt.core.directory);
  rt.variables.declare_public("GETLIST");
  rt.variables.assign_variable("GETLIST", core::Value::array());
  rt.handle_errors(errors::default_handler_hook(rt.handler_services));
}

int exit_procedure(Runtime& rt) {
  rt.core.call_stack.clear_quit();
  rt.work_areas.close_all_tables();
  rt.variables.release_all_variables();
  rt.console.stop();
  rt.core.settings.close_output_files();
  if (const std::uint16_t failure = rt.console.output_failure()) return tell_output_failure(failure);
  return rt.core.error_level.get();
}

int run_entry(Runtime& rt, const std::string& name, const std::string& module,
              const EntryProcedure& entry) {
  try {
    core::call_routine(rt.core.call_stack, name, module, [&] {
      // Caught here, the routine that met it is still on the call stack.
      try {
        entry(rt, rt.switches.program_arguments());
      } catch (const std::bad_alloc&) {
        rt.core.unrecoverable.stop_out_of_memory();
      }
    });
  } catch (const core::QuitUnwind&) {
    // The quit request has ended the running routines.
  }
  return exit_procedure(rt);
}

int start(int argc, char** argv, const std::string& entry_name,
          const std::string& entry_module, const EntryProcedure& entry) {
  platform::open_missing_standard_streams();
  platform::ignore_broken_pipes();
  std::vector<std::string> arguments(argv + 1, argv + argc);
  Runtime rt(Switches(arguments, std::getenv("TESSARA"), std::getenv("MORVANE")),
             argc > 0 ? argv[0] : "quillmark");
  try {
    start_services(rt);
    return run_entry(rt, entry_name, entry_module, entry);
  } catch (const std::bad_alloc&) {
    rt.core.unrecoverable.stop_out_of_memory();
  }
}

}  // namespace process
