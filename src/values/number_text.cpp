/*
 * Lays numbers out as right-aligned text. number_to_text checks the arguments and truncates them,
 * format_number settles width and decimals from the number, the settings and the arguments, and
 * laid_out builds the text. Whole numbers go through whole_parts on exact integers; others go
 * through decimal_parts, which rounds a string of decimal digits instead of doing binary
 * arithmetic. format_number_as_is skips the settings and goes straight to laid_out.
 */
#include "values/number_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "core/error_codes.h"
#include "values/subsystem_codes.h"

namespace values {
namespace {

constexpr int kSignificantDigits = 16;

struct Layout {
  std::int64_t width = 0;
  std::int64_t decimals = 0;
};

// Digits of a magnitude: the value is 0.d1d2d3... times 10^point.
struct DecimalDigits {
  std::string digits;
  std::int64_t point = 0;
};

std::int64_t held(std::int64_t n) { return std::clamp<std::int64_t>(n, 0, kMaxLayout); }

// Rounds half away from zero so that `decimals` digits follow the point.
void round_at(DecimalDigits& d, std::int64_t decimals) {
  // Number of leading digits to keep. 9.995 at two decimals is "9995" with point 1, so keep is 3
  // and the final 5 rounds up; the carry runs through all the nines and gives "1000" with point 2,
  // that is 10.00.
  std::int64_t keep = d.point + decimals;
  if (keep >= static_cast<std::int64_t>(d.digits.size())) return;
  // The first digit lies beyond the rounding place, so the value becomes zero. A keep of 0 goes
  // on, since 0.05 at one decimal must still become 0.1.
  if (keep < 0) {
    d.digits.clear();
    return;
  }
  bool up = d.digits[static_cast<std::size_t>(keep)] >= '5';
  d.digits.resize(static_cast<std::size_t>(keep));
  if (!up) return;
  std::size_t i = d.digits.size();
  while (i > 0 && d.digits[i - 1] == '9') d.digits[--i] = '0';
  if (i > 0) {
    ++d.digits[i - 1];
  } else {
    // Every kept digit was 9, or none was kept, so the carry adds a new leading digit and the
    // point moves with it.
    d.digits.insert(d.digits.begin(), '1');
    ++d.point;
  }
}

// The magnitude's shortest decimal digits that read back as the same
// binary value (so 9.995 is 9995, not 99949999...), held to 16 significant
// digits.
DecimalDigits significant_digits(double magnitude) {
  char buffer[40];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, magnitude,
                                 std::chars_format::scientific);
  DecimalDigits d;
  const char* p = buffer;
  for (; p != end && *p != 'e'; ++p) {
    if (*p != '.') d.digits += *p;
  }
  const char* exponent = p + 1;
  // from_chars accepts a minus sign but not a plus, so the plus is skipped here.
  if (exponent != end && *exponent == '+') ++exponent;
  int power = 0;
  std::from_chars(exponent, end, power);
  // Scientific form has one digit before its point while DecimalDigits has none, hence the + 1.
  d.point = power + 1;
  if (static_cast<int>(d.digits.size()) > kSignificantDigits) {
    // Adding d.point back in round_at makes keep exactly 16, wherever the point lies.
    round_at(d, kSignificantDigits - d.point);
  }
  return d;
}

char digit_at(const DecimalDigits& d, std::int64_t index) {
  if (index < 0 || index >= static_cast<std::int64_t>(d.digits.size())) return '0';
  return d.digits[static_cast<std::size_t>(index)];
}

// The parts of a number's text before padding: its integer digits, its
// decimals and whether it takes a minus sign.
struct NumberParts {
  std::string integer;
  std::string fraction;
  bool negative = false;
};

NumberParts whole_parts(std::int64_t n, std::int64_t decimals) {
  // Negating as unsigned also works for the smallest 64-bit integer, whose magnitude does not fit
  // in a signed one.
  std::uint64_t magnitude = n < 0 ? 0 - static_cast<std::uint64_t>(n) : static_cast<std::uint64_t>(n);
  return {std::to_string(magnitude), std::string(static_cast<std::size_t>(decimals), '0'), n < 0};
}

NumberParts decimal_parts(double value, std::int64_t decimals) {
  DecimalDigits d = significant_digits(std::fabs(value));
  round_at(d, decimals);
  NumberParts parts;
  for (std::int64_t i = 0; i < d.point; ++i) {
    char c = digit_at(d, i);
    if (c != '0' || !parts.integer.empty()) parts.integer += c;
  }
  // Values below 1 have no integer digits of their own; they show a single 0, which takes one
  // place of the width.
  if (parts.integer.empty()) parts.integer.push_back('0');
  for (std::int64_t i = 0; i < decimals; ++i) parts.fraction += digit_at(d, d.point + i);
  // A value that rounds to zero shows no sign.
  bool all_zero = d.digits.find_first_not_of('0') == std::string::npos;
  parts.negative = value < 0 && !all_zero;
  return parts;
}

// Needs a width of 0 or more, because it is cast to an unsigned size; both callers see to that.
std::string laid_out(const core::Value& number, const Layout& layout) {
  std::size_t width = static_cast<std::size_t>(layout.width);
  std::size_t size = width + (layout.decimals > 0 ? static_cast<std::size_t>(layout.decimals) + 1 : 0);
  NumberParts parts;
  if (number.is_whole_number()) {
    parts = whole_parts(number.as_whole(), layout.decimals);
  } else {
    double value = number.as_double();
    if (!std::isfinite(value)) return std::string(size, '*');
    parts = decimal_parts(value, layout.decimals);
  }
  std::size_t used = parts.integer.size() + (parts.negative ? 1 : 0);
  // The sign counts: -1234 needs five places, so a width of 4 gives asterisks, which also cover
  // the point and decimals.
  if (used > width) return std::string(size, '*');
  std::string text(width - used, ' ');
  if (parts.negative) text += '-';
  text += parts.integer;
  if (layout.decimals > 0) text += "." + parts.fraction;
  return text;
}

}  // namespace

std::string format_number(const core::Settings& settings, const core::Value& number,
                          std::optional<std::int64_t> width,
                          std::optional<std::int64_t> decimals) {
  Layout layout{std::min<std::int64_t>(number.width(), kMaxOwnWidth), held(number.decimals())};
  if (settings.logical(core::setting::fixed)) {
    layout.decimals = held(settings.number(core::setting::decimals));
  }
  // A given width drops the number's own decimals, even under the FIXED setting, unless decimals
  // are given as well.
  if (width) {
    layout.width = *width <= 0 ? kDefaultWidth : std::min(*width, kMaxLayout);
    layout.decimals = 0;
  }
  // A width too small for the decimals shows as that many asterisks.
  std::int64_t asterisks = std::max<std::int64_t>(layout.width, 0);
  if (decimals) {
    // Zero decimals change nothing: without a given width, the own or FIXED decimals stay. A
    // negative count removes them.
    if (*decimals < 0) {
      layout.decimals = 0;
    } else if (*decimals > 0) {
      layout.decimals = held(*decimals);
      // With decimals given, the width covers the whole text: width 10 with 2 decimals leaves 7
      // places for the integer part. Width 3 with 2 decimals leaves 0 and shows three asterisks.
      layout.width -= layout.decimals + 1;
    }
  }
  if (layout.width <= 0) return std::string(static_cast<std::size_t>(asterisks), '*');
  return laid_out(number, layout);
}

std::string format_number_as_is(const core::Value& number) {
  Layout layout{std::clamp<std::int64_t>(number.width(), 0, kMaxOwnWidth), held(number.decimals())};
  return laid_out(number, layout);
}

core::Value number_to_text(const core::Settings& settings, core::ErrorLauncher& errors,
                           const core::Value& number, const std::optional<core::Value>& width,
                           const std::optional<core::Value>& decimals) {
  bool ok = number.is_number() && (!width || width->is_number()) &&
            (!decimals || decimals->is_number());
  if (!ok) {
    core::ValueList args{number};
    // A missing width still takes its place, so that decimals stay the third argument for the
    // handler.
    if (width || decimals) args.push_back(width.value_or(core::Value()));
    if (decimals) args.push_back(*decimals);
    return errors
        .raise_base_substitute(core::kArgumentError, kNumberToTextArgumentSubcode, "number_to_text",
                               std::move(args))
        .value_or(core::Value());
  }
  std::optional<std::int64_t> w;
  std::optional<std::int64_t> d;
  if (width) w = width->as_truncated();
  if (decimals) d = decimals->as_truncated();
  return core::Value::text(format_number(settings, number, w, d));
}

}  // namespace values
