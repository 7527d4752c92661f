#include "core/value.h"

#include <stdexcept>

namespace core {

Value Value::logical(bool b) {
  Value v;
  v.kind_ = ValueKind::logical;
  v.logical_ = b;
  return v;
}

Value Value::whole(std::int64_t n) {
  if (n >= INT32_MIN && n <= INT32_MAX) {
    return integer(static_cast<std::int32_t>(n), integer_width(n));
  }
  return long_int(n, long_width(static_cast<double>(n)));
}

Value Value::integer(std::int32_t n, int width) {
  Value v;
  v.kind_ = ValueKind::integer;
  v.whole_ = n;
  v.width_ = width;
  return v;
}

Value Value::long_int(std::int64_t n, int width) {
  Value v;
  v.kind_ = ValueKind::long_int;
  v.whole_ = n;
  v.width_ = width;
  return v;
}

Value Value::decimal(double d, int width, int decimals) {
  Value v;
  v.kind_ = ValueKind::decimal;
  v.decimal_ = d;
  v.width_ = width;
  v.decimals_ = decimals;
  return v;
}

Value Value::date(std::int32_t day_number) {
  Value v;
  v.kind_ = ValueKind::date;
  v.whole_ = day_number;
  return v;
}

Value Value::timestamp(std::int32_t day_number, std::int32_t millis) {
  Value v;
  v.kind_ = ValueKind::timestamp;
  v.whole_ = day_number;
  v.millis_ = millis;
  return v;
}

Value Value::text(std::string bytes) {
  Value v;
  v.kind_ = ValueKind::text;
  v.text_ = std::move(bytes);
  return v;
}

Value Value::memo(std::string bytes) {
  Value v;
  v.kind_ = ValueKind::memo;
  v.text_ = std::move(bytes);
  return v;
}

Value Value::array(ValueList items) {
  Value v;
  v.kind_ = ValueKind::array;
  v.items_ = std::make_shared<ValueList>(std::move(items));
  return v;
}

Value Value::hash(HashEntries entries) {
  Value v;
  v.kind_ = ValueKind::hash;
  v.entries_ = std::make_shared<HashEntries>(std::move(entries));
  return v;
}

Value Value::block() {
  Value v;
  v.kind_ = ValueKind::block;
  return v;
}

Value Value::object(std::string class_name) {
  Value v;
  v.kind_ = ValueKind::object;
  v.text_ = std::move(class_name);
  return v;
}

Value Value::pointer() {
  Value v;
  v.kind_ = ValueKind::pointer;
  return v;
}

bool Value::is_number() const {
  return kind_ == ValueKind::integer || kind_ == ValueKind::long_int ||
         kind_ == ValueKind::decimal;
}

bool Value::is_whole_number() const {
  return kind_ == ValueKind::integer || kind_ == ValueKind::long_int;
}

bool Value::is_text() const {
  return kind_ == ValueKind::text || kind_ == ValueKind::memo;
}

bool Value::is_date() const {
  return kind_ == ValueKind::date || kind_ == ValueKind::timestamp;
}

void Value::expect(bool ok, const char* what) const {
  if (!ok) throw std::logic_error(std::string("Value is not ") + what);
}

bool Value::as_logical() const {
  expect(is_logical(), "a logical");
  return logical_;
}

std::int64_t Value::as_whole() const {
  expect(is_whole_number(), "a whole number");
  return whole_;
}

double Value::as_double() const {
  expect(is_number(), "a number");
  return kind_ == ValueKind::decimal ? decimal_ : static_cast<double>(whole_);
}

std::int64_t Value::as_truncated() const {
  expect(is_number(), "a number");
  if (kind_ != ValueKind::decimal) return whole_;
  // Cut toward zero, saturating where the double leaves the 64-bit range.
  if (!(decimal_ == decimal_)) return 0;
  if (decimal_ >= 9.2233720368547758e18) return INT64_MAX;
  if (decimal_ <= -9.2233720368547758e18) return INT64_MIN;
  return static_cast<std::int64_t>(decimal_);
}

int Value::width() const {
  expect(is_number(), "a number");
  return width_;
}

int Value::decimals() const {
  expect(is_number(), "a number");
  return decimals_;
}

std::int32_t Value::day_number() const {
  expect(is_date(), "a date");
  return static_cast<std::int32_t>(whole_);
}

std::int32_t Value::millis() const {
  expect(kind_ == ValueKind::timestamp, "a timestamp");
  return millis_;
}

const std::string& Value::as_text() const {
  expect(is_text(), "a text");
  return text_;
}

const ValueList& Value::items() const {
  expect(is_array(), "an array");
  return *items_;
}

ValueList& Value::items() {
  expect(is_array(), "an array");
  return *items_;
}

const HashEntries& Value::entries() const {
  expect(is_hash(), "a hash");
  return *entries_;
}

const std::string& Value::class_name() const {
  expect(kind_ == ValueKind::object, "an object");
  return text_;
}

bool operator==(const Value& a, const Value& b) {
  if (a.kind_ != b.kind_) return false;
  switch (a.kind_) {
    case ValueKind::nil:
    case ValueKind::block:
    case ValueKind::pointer:
      return true;
    case ValueKind::logical:
      return a.logical_ == b.logical_;
    case ValueKind::integer:
    case ValueKind::long_int:
    case ValueKind::date:
      return a.whole_ == b.whole_ && a.width_ == b.width_;
    case ValueKind::decimal:
      return a.decimal_ == b.decimal_ && a.width_ == b.width_ &&
             a.decimals_ == b.decimals_;
    case ValueKind::timestamp:
      return a.whole_ == b.whole_ && a.millis_ == b.millis_;
    case ValueKind::text:
    case ValueKind::memo:
      return a.text_ == b.text_;
    case ValueKind::array:
      return a.items_ == b.items_;
    case ValueKind::hash:
      return a.entries_ == b.entries_;
    case ValueKind::object:
      return a.text_ == b.text_;
  }
  return false;
}

const char* type_letter(const Value& v) {
  switch (v.kind()) {
    case ValueKind::text: return "C";
    case ValueKind::memo: return "M";
    case ValueKind::integer:
    case ValueKind::long_int:
    case ValueKind::decimal: return "N";
    case ValueKind::date:
    case ValueKind::timestamp: return "D";
    case ValueKind::logical: return "L";
    case ValueKind::block: return "B";
    case ValueKind::array: return "A";
    case ValueKind::object: return "O";
    case ValueKind::hash: return "H";
    case ValueKind::pointer: return "P";
    case ValueKind::nil: return "U";
  }
  return "U";
}

int integer_width(std::int64_t n) {
  return (n < -999999999 || n > 999999999) ? 20 : 10;
}

int long_width(double n) {
  return (n < -999999999.0 || n > 9999999999.0) ? 20 : 10;
}

}  // namespace core
