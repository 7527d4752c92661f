// Shows the alert with an arbitrary message, choices and colour on a
// console of arbitrary size (full-screen or a stream), and answers it with
// the keys the rest of the bytes decode to. Aborts when the answer is not a
// choice or Esc, or when the box does not put the screen back as it was.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <fuzzer/FuzzedDataProvider.h>

#include "console/console.h"
#include "console/memory_driver.h"
#include "core/settings.h"
#include "core/value.h"
#include "errors/alert_box.h"
#include "platform/key_decoder.h"

namespace {

struct ScreenCopy {
  std::vector<std::string> rows;
  std::vector<std::uint8_t> colours;
  int cursor_row;
  int cursor_col;

  bool operator==(const ScreenCopy&) const = default;
};

ScreenCopy copy_of(const console::Screen& screen) {
  ScreenCopy copy{{}, {}, screen.cursor_row(), screen.cursor_col()};
  for (int row = 0; row < screen.rows(); ++row) {
    copy.rows.push_back(screen.row_text(row));
    for (int column = 0; column < screen.columns(); ++column) {
      copy.colours.push_back(screen.cell(row, column).colour);
    }
  }
  return copy;
}

// Something on every row, so that a box not put back shows.
void fill_screen(console::Screen& screen) {
  for (int row = 0; row < screen.rows(); ++row) {
    std::string text(static_cast<std::size_t>(screen.columns()),
                     static_cast<char>('a' + row % 26));
    screen.put_text(row, 0, static_cast<std::uint8_t>(row), text);
  }
  screen.set_cursor(screen.rows() / 2, screen.columns() / 3);
}

void press_keys(console::MemoryDriver& driver, std::string_view bytes) {
  while (!bytes.empty()) {
    platform::DecodedKey d = platform::decode_key(bytes, platform::kEscapeTimeout, false);
    driver.press(d.key);
    bytes.remove_prefix(d.consumed);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  const console::ScreenSize screen_size{input.ConsumeIntegralInRange(1, 60),
                                        input.ConsumeIntegralInRange(1, 200)};
  const bool full_screen = input.ConsumeBool();
  const std::string message = input.ConsumeRandomLengthString(2000);
  core::ValueList choices;
  for (int n = input.ConsumeIntegralInRange(0, 6); n > 0; --n) {
    choices.push_back(core::Value::text(input.ConsumeRandomLengthString(100)));
  }
  const std::string colour = input.ConsumeRandomLengthString(20);
  const std::string keys = input.ConsumeRemainingBytesAsString();

  core::Settings settings;
  console::Console console(settings);
  auto made = std::make_unique<console::MemoryDriver>(screen_size, full_screen);
  console::MemoryDriver* driver = made.get();
  if (console.start(std::move(made))) std::abort();
  press_keys(*driver, keys);
  fill_screen(console.screen());
  const ScreenCopy before = copy_of(console.screen());

  errors::Alert alert(console, settings, [] { return false; });
  std::optional<int> answer =
      alert.show_alert(core::Value::text(message), core::Value::array(choices),
                       core::Value::text(colour), core::Value());
  const int offered = static_cast<int>(errors::alert_choices(core::Value::array(choices)).size());
  if (!answer || *answer < 0 || *answer > offered) std::abort();
  // The box (on a full screen of 5 by 5 or more) leaves the screen as it
  // found it; a question on a line is printed and stays.
  const bool boxed = full_screen && screen_size.rows >= 5 && screen_size.columns >= 5;
  if (boxed && !(copy_of(console.screen()) == before)) std::abort();
  console.stop();
  return 0;
}
