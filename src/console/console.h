// Console: the text screen, its driver and console output, owned together.
//
// Start-up builds it on the settings, picks a driver (make_driver_for) and
// starts it; the exit procedure stops it. Stopping never clears: what was
// printed stays on the console.
//
//   console::Console console(settings);
//   if (auto failure = console.start(console::make_driver_for(chosen.driver)))
//     unrecoverable.stop(failure->code, failure->text);
//   if (chosen.info) console.write_info(unrecoverable.error_output());
//   console.register_stop_hooks(unrecoverable);
//   ...
//   console.stop();
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "console/console_driver.h"
#include "console/console_output.h"
#include "console/screen.h"
#include "core/settings.h"
#include "core/unrecoverable.h"

namespace console {

class Console {
 public:
  explicit Console(core::Settings& settings);
  ~Console();
  Console(const Console&) = delete;
  Console& operator=(const Console&) = delete;

  // Puts the standard streams in binary mode, starts the driver, then the
  // screen on it with the COLOR setting's colours and the normal cursor;
  // the printer position becomes 0. The failure when the console cannot
  // be set up (the caller ends the process with its code and text).
  std::optional<StartFailure> start(std::unique_ptr<ConsoleDriver> driver);
  // Closes every batching level, flushes, and gives the console back; the
  // standard streams return to text mode. Safe to call again.
  void stop();
  bool started() const { return screen_.started(); }

  Screen& screen() { return screen_; }
  const Screen& screen() const { return screen_; }
  ConsoleOutput& output() { return output_; }
  ConsoleDriver* driver() { return driver_.get(); }

  // False for the stream console (and before start): the alert box asks on
  // a line of text there.
  bool full_screen() const;
  // False where the driver shows no colours (see ConsoleDriver::colours).
  bool colours() const;
  bool keyboard_present() const;
  // Writes bytes of the line-mode question: with the console's output, or
  // apart, where the driver asks it (see ConsoleDriver::asks_apart).
  void ask(std::string_view bytes);
  bool asks_apart() const;
  // The driver's output failure (see ConsoleDriver), kept after stop; 0
  // without a driver.
  std::uint16_t output_failure() const { return driver_ ? driver_->output_failure() : 0; }
  // One key, waiting at most `timeout` (no limit when absent); code none
  // without a keyboard, before start, or when the time ran out. A terminal
  // that hangs up meanwhile calls what set_hang_up gave, which ends the
  // run; without it, the key is of code hung_up.
  Key read_key(std::optional<std::chrono::milliseconds> timeout);
  // What ends the run when the terminal hangs up while a key is awaited.
  void set_hang_up(std::function<void()> end_run) { hang_up_ = std::move(end_run); }

  // The driver's description and a new line on standard error ("INFO").
  void write_info(int fd = 2);
  // Writes the bytes straight to the stream `fd`, between the two steps
  // below, so that the screen stays what the console shows.
  void write_direct(int fd, std::string_view bytes);
  // A line for the stream `fd` (standard error) that waits until the
  // console is given back (stop, release), so that it comes after what the
  // console shows, on a line of its own, and no drawing goes over it.
  // Without a console it is written at once.
  void write_after_stop(int fd, std::string line);

  // Before a direct write to standard output or error: the screen is shown.
  void before_direct_write();
  // After it: the screen takes back what the console now shows. A console
  // that cannot be read is drawn whole, cursor and all, at the next flush.
  void after_direct_write();
  // At an immediate stop: the console is given back at once, as it shows.
  void release();
  // Hands the direct-write steps and release to the immediate stop. The
  // console must outlive `unrecoverable` or be stopped before it goes.
  void register_stop_hooks(core::Unrecoverable& unrecoverable);

 private:
  core::Settings& settings_;
  Screen screen_;
  ConsoleOutput output_;
  std::unique_ptr<ConsoleDriver> driver_;
  std::vector<std::pair<int, std::string>> after_stop_;
  std::function<void()> hang_up_;

  void write_lines_after_stop();
};

}  // namespace console
