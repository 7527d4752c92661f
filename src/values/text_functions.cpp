/*
 * Measures and cuts texts and converts between bytes and their codes, counting bytes rather than
 * characters. The functions that take an ErrorLauncher test the kinds of their arguments before
 * reading them; on a mismatch they return what argument_error gives, so no accessor runs on a
 * value of the wrong kind. substring gets a 0-based index from first_index and then limits the
 * count, while char_from_code takes its byte from low_byte, which leaves the kind check to its
 * caller.
 */
#include "values/text_functions.h"

#include <algorithm>
#include <cmath>

#include "core/error_codes.h"
#include "values/subsystem_codes.h"

namespace values {
namespace {

core::Value argument_error(core::ErrorLauncher& errors, std::uint16_t subcode,
                           const char* operation, core::ValueList args) {
  // When no substitute value comes back, a default Value stands in, so the caller has a result to
  // return either way.
  return errors.raise_base_substitute(core::kArgumentError, subcode, operation, std::move(args))
      .value_or(core::Value());
}

// The first byte's index (0-based) that a start gives for a text of
// `length` bytes; `length` or beyond when the start lies past the end. A
// negative start counts back from the end: -1 is the last byte.
std::int64_t first_index(std::int64_t start, std::int64_t length) {
  // With 5 bytes, -2 gives index 3; -9 gives -4, which is raised to 0.
  if (start < 0) return std::max<std::int64_t>(start + length, 0);
  if (start == 0) return 0;
  return start - 1;
}

}  // namespace

std::uint8_t low_byte(const core::Value& number) {
  if (number.is_whole_number()) return static_cast<std::uint8_t>(number.as_whole() & 0xFF);
  double whole = std::trunc(number.as_double());
  if (!std::isfinite(whole)) return 0;
  double rest = std::fmod(whole, 256.0);  // exact; the sign of `whole`
  // -1 leaves -1 here and becomes 255; casting a negative double to an unsigned type would be
  // undefined.
  if (rest < 0) rest += 256.0;
  return static_cast<std::uint8_t>(rest);
}

core::Value text_length(core::ErrorLauncher& errors, const core::Value& value) {
  if (value.is_text()) return core::Value::whole(static_cast<std::int64_t>(value.as_text().size()));
  if (value.is_array()) return core::Value::whole(static_cast<std::int64_t>(value.items().size()));
  if (value.is_hash()) return core::Value::whole(static_cast<std::int64_t>(value.entries().size()));
  return argument_error(errors, kTextLengthArgumentSubcode, "text_length", {value});
}

core::Value substring(core::ErrorLauncher& errors, const core::Value& text,
                      const core::Value& start, const std::optional<core::Value>& count) {
  if (!text.is_text() || !start.is_number() || (count && !count->is_number())) {
    core::ValueList args{text, start};
    if (count) args.push_back(*count);
    return argument_error(errors, kSubstringArgumentSubcode, "substring", std::move(args));
  }
  const std::string& bytes = text.as_text();
  auto length = static_cast<std::int64_t>(bytes.size());
  std::int64_t first = first_index(start.as_truncated(), length);
  // This must come before substr, which throws for an index beyond the size.
  if (first >= length) return core::Value::text("");
  std::int64_t take = length - first;
  // From "hello", start 4 and count 10 give index 3 and 2 bytes, "lo". A zero or negative count
  // wins the min and ends in the empty text below.
  if (count) take = std::min(take, count->as_truncated());
  if (take <= 0) return core::Value::text("");
  return core::Value::text(bytes.substr(static_cast<std::size_t>(first), static_cast<std::size_t>(take)));
}

core::Value char_code(core::ErrorLauncher& errors, const core::Value& text) {
  if (!text.is_text()) return argument_error(errors, kCharCodeArgumentSubcode, "char_code", {text});
  const std::string& bytes = text.as_text();
  // Where plain char is signed, byte 0xE9 would come out as -23 instead of 233 without this cast.
  return core::Value::whole(bytes.empty() ? 0 : static_cast<unsigned char>(bytes[0]));
}

core::Value char_from_code(core::ErrorLauncher& errors, const core::Value& number) {
  if (!number.is_number()) {
    return argument_error(errors, kCharFromCodeArgumentSubcode, "char_from_code", {number});
  }
  return core::Value::text(std::string(1, static_cast<char>(low_byte(number))));
}

}  // namespace values
