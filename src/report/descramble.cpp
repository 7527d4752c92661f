#include "report/descramble.h"

#include <cstdint>
#include <optional>

#include "report/report.h"
#include "values/compare.h"
#include "values/operators.h"
#include "values/text_functions.h"

namespace report {
namespace {

// LESENHA's source lines.
constexpr int kLineStart = 50;
constexpr int kLineFirstTest = 51;
constexpr int kLineTakeCharacter = 52;
constexpr int kLineCode = 53;
constexpr int kLineParity = 54;
constexpr int kLineEvenShift = 55;
constexpr int kLineOddShift = 57;
constexpr int kLineMakeCharacter = 59;
constexpr int kLineAppend = 60;
constexpr int kLineNext = 61;
constexpr int kLineReturn = 62;

std::string shifted(std::string_view bytes, OffsetPair offsets, int direction) {
  std::string out(bytes);
  for (std::size_t i = 0; i < out.size(); ++i) {
    // Position i + 1 is odd for even i.
    int offset = (i % 2 == 0) ? offsets.odd_offset : offsets.even_offset;
    auto code = static_cast<unsigned>(static_cast<unsigned char>(out[i])) +
                static_cast<unsigned>(direction * offset);
    out[i] = static_cast<char>(code & 0xFFu);
  }
  return out;
}

// One call of a runtime service, in its own activation.
template <class Body>
core::Value service(core::CallStack& stack, const char* name, Body&& body) {
  return core::call_routine(stack, name, core::kRuntimeModule, std::forward<Body>(body));
}

// The loop's test: the position has not passed the length. A length that
// is not a number (a substitute the handler gave) ends the loop.
bool within(const core::Value& position, const core::Value& length) {
  return length.is_number() && values::compare_numbers(position, length) <= 0;
}

// An offset the steps subtract from a byte's code as a whole number that
// cannot overflow, as one byte's worth.
std::optional<int> whole_offset(const core::Value& offset) {
  if (!offset.is_whole_number()) return std::nullopt;
  const std::int64_t n = offset.as_whole();
  if (n < INT32_MIN || n > INT32_MAX) return std::nullopt;
  return static_cast<int>(n & 0xFF);
}

// The offsets when the steps run without an error for this text: a text
// (or memo) whose joins cannot overflow, and both offsets whole numbers.
// Each step then does to its byte what unscramble does: the code, less
// the offset of the position's parity, taken modulo 256.
std::optional<OffsetPair> plain_run(const core::Value& text, const core::Value& even_offset,
                                    const core::Value& odd_offset) {
  if (!text.is_text()) return std::nullopt;
  const std::size_t length = text.as_text().size();
  if (length > 0 && values::joined_length_overflows(length - 1, 1)) return std::nullopt;
  std::optional<int> even = whole_offset(even_offset);
  std::optional<int> odd = whole_offset(odd_offset);
  if (!even || !odd) return std::nullopt;
  return OffsetPair{*even, *odd};
}

core::Value unscrambled(core::Services& s, const core::Value& text,
                        const core::Value& even_offset, const core::Value& odd_offset) {
  // When nothing can fail on the way, the bytes are shifted in one pass,
  // with no step and no activation per byte; the steps below run only for
  // values that raise an error, so that the error names its step.
  if (std::optional<OffsetPair> offsets = plain_run(text, even_offset, odd_offset)) {
    return core::Value::text(unscramble(text.as_text(), *offsets));
  }
  s.call_stack.set_line(kLineStart);
  core::Value result = core::Value::text("");
  core::Value length = service(s.call_stack, "text_length",
                               [&] { return values::text_length(s.errors, text); });
  s.call_stack.set_line(kLineFirstTest);
  core::Value position = core::Value::whole(1);
  while (within(position, length)) {
    s.call_stack.set_line(kLineTakeCharacter);
    core::Value character = service(s.call_stack, "substring", [&] {
      return values::substring(s.errors, text, position, core::Value::whole(1));
    });
    s.call_stack.set_line(kLineCode);
    core::Value code = service(s.call_stack, "char_code",
                               [&] { return values::char_code(s.errors, character); });
    s.call_stack.set_line(kLineParity);
    core::Value parity = values::modulus(s.settings, s.errors, position, core::Value::whole(2));
    core::Value shifted_code;
    if (parity.is_number() && values::compare_numbers(parity, core::Value::whole(0)) == 0) {
      s.call_stack.set_line(kLineEvenShift);
      shifted_code = values::subtract(s.errors, code, even_offset);
    } else {
      s.call_stack.set_line(kLineOddShift);
      shifted_code = values::subtract(s.errors, code, odd_offset);
    }
    s.call_stack.set_line(kLineMakeCharacter);
    character = service(s.call_stack, "char_from_code",
                        [&] { return values::char_from_code(s.errors, shifted_code); });
    s.call_stack.set_line(kLineAppend);
    result = values::add(s.errors, result, character);
    s.call_stack.set_line(kLineNext);
    position = values::increment(s.errors, position);
  }
  s.call_stack.set_line(kLineReturn);
  return result;
}

}  // namespace

std::string scramble(std::string_view bytes, OffsetPair offsets) {
  return shifted(bytes, offsets, +1);
}

std::string unscramble(std::string_view bytes, OffsetPair offsets) {
  return shifted(bytes, offsets, -1);
}

core::Value LESENHA(core::Services& services, const core::Value& text,
                    const core::Value& even_offset, const core::Value& odd_offset) {
  return core::call_routine(services.call_stack, "LESENHA", kModuleName, [&] {
    return unscrambled(services, text, even_offset, odd_offset);
  });
}

}  // namespace report
