/*
 * Starts and stops the driver, the screen model and console output in a fixed order, and passes
 * key reads and questions on to the driver. started() asks the screen, while driver_ stays set
 * after a stop, so its output failure can still be read. Bytes that bypass the screen go out
 * between a flush and a read-back, which keep the model in step with the console. Lines given to
 * write_after_stop wait in a queue that stop and release empty once the driver has stopped.
 */
#include "console/console.h"

#include "console/driver_choice.h"
#include "core/error_codes.h"
#include "platform/standard_streams.h"
#include "platform/terminal_io.h"

namespace console {

Console::Console(core::Settings& settings)
    : settings_(settings), output_(settings, screen_) {}

Console::~Console() { stop(); }

std::optional<StartFailure> Console::start(std::unique_ptr<ConsoleDriver> driver) {
  // A console that is already running is given back first, since driver_ is replaced below.
  stop();
  if (!driver) return StartFailure{core::kConsoleFailure, "Can't allocate console"};
  platform::set_standard_streams_binary();
  // The driver moves into driver_ only once it has started; one that fails is destroyed with the
  // parameter.
  if (auto failure = driver->start()) return failure;
  driver_ = std::move(driver);
  output_.reset_printer_position();
  screen_.start(*driver_, settings_.text(core::setting::color));
  driver_->set_redraw([this] {
    // The size is read anew on each call, as the window may have changed; forgetting what is shown
    // makes the flush draw unchanged cells too.
    const ScreenSize size = driver_->size();
    screen_.resize(size.rows, size.columns);
    screen_.forget_shown();
    screen_.flush();
  });
  return std::nullopt;
}

void Console::stop() {
  if (!started()) return;
  // The callback uses screen_, so it is taken away before the screen stops.
  driver_->set_redraw({});
  screen_.stop();
  driver_->stop();
  write_lines_after_stop();
  platform::set_standard_streams_text();
}

bool Console::full_screen() const { return started() && driver_->full_screen(); }

bool Console::colours() const { return !started() || driver_->colours(); }

bool Console::keyboard_present() const { return started() && driver_->keyboard_present(); }

void Console::ask(std::string_view bytes) {
  if (asks_apart()) {
    driver_->ask_apart(bytes);
  } else {
    output_.console_output(bytes);
  }
}

bool Console::asks_apart() const { return started() && driver_->asks_apart(); }

Key Console::read_key(std::optional<std::chrono::milliseconds> timeout) {
  if (!started()) return Key{};
  const Key key = driver_->read_key(timeout);
  if (key.code == KeyCode::hung_up && hang_up_) hang_up_();
  return key;
}

void Console::write_info(int fd) {
  if (!driver_) return;
  before_direct_write();
  write_driver_info(*driver_, fd);
  after_direct_write();
}

void Console::write_direct(int fd, std::string_view bytes) {
  before_direct_write();
  // A closed stream loses the bytes; the screen goes on.
  platform::write_all(fd, bytes);
  after_direct_write();
}

void Console::write_after_stop(int fd, std::string line) {
  // Queued even without a console, so it goes out after lines already waiting.
  after_stop_.emplace_back(fd, std::move(line));
  if (!started()) write_lines_after_stop();
}

// A stream that is closed loses its line.
void Console::write_lines_after_stop() {
  for (const auto& [fd, line] : after_stop_) platform::write_all(fd, line);
  after_stop_.clear();
}

void Console::before_direct_write() { screen_.flush(); }

void Console::after_direct_write() {
  if (!started()) return;
  if (auto contents = driver_->read_shown()) {
    screen_.take_shown_contents(*contents);
  } else {
    screen_.forget_shown();
  }
}

void Console::release() {
  if (!started()) return;
  // No flush: the direct write that came before stays as the console shows it.
  driver_->set_redraw({});
  screen_.detach();
  driver_->stop();
  write_lines_after_stop();
}

void Console::register_stop_hooks(core::Unrecoverable& unrecoverable) {
  unrecoverable.set_console_hooks([this] { before_direct_write(); },
                                  [this] { after_direct_write(); }, [this] { release(); });
}

}  // namespace console
