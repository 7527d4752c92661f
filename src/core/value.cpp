/*
 * Makes, copies, compares and tears down tagged values. A factory starts from a nil value and
 * fills in the scalars; for a kind with a payload it constructs the matching union member by
 * placement new and sets the kind last, since the destructor goes by the kind. The inline copies
 * and assignments of the class come here only when a payload is involved, so plain numbers never
 * reach these functions. Accessors check the kind first and throw std::logic_error on a mismatch.
 */
#include "core/value.h"

#include <new>
#include <stdexcept>

namespace core {

Value Value::whole(std::int64_t n) {
  if (n >= INT32_MIN && n <= INT32_MAX) {
    // The two kinds have different width rules: 1500000000 fits in 32 bits and gets width 20,
    // while 3000000000 becomes a long of width 10, because long_width goes up to 9999999999.
    return integer(static_cast<std::int32_t>(n), integer_width(n));
  }
  return long_int(n, long_width(static_cast<double>(n)));
}

Value Value::date(std::int32_t day_number) {
  Value v;
  v.scalars_.kind = ValueKind::date;
  v.scalars_.whole = day_number;
  return v;
}

Value Value::timestamp(std::int32_t day_number, std::int32_t millis) {
  Value v;
  v.scalars_.kind = ValueKind::timestamp;
  v.scalars_.whole = day_number;
  v.scalars_.millis = millis;
  return v;
}

// The payload is constructed before the kind says it is there.

Value Value::with_bytes(ValueKind kind, std::string bytes) {
  Value v;
  new (&v.payload_.text) std::string(std::move(bytes));
  v.scalars_.kind = kind;
  return v;
}

Value Value::text(std::string bytes) { return with_bytes(ValueKind::text, std::move(bytes)); }

Value Value::memo(std::string bytes) { return with_bytes(ValueKind::memo, std::move(bytes)); }

Value Value::array(ValueList items) {
  // Copies of the value share this one list, so a change made through one of them shows in the
  // others.
  auto shared = std::make_shared<ValueList>(std::move(items));
  Value v;
  new (&v.payload_.items) std::shared_ptr<ValueList>(std::move(shared));
  v.scalars_.kind = ValueKind::array;
  return v;
}

Value Value::hash(HashEntries entries) {
  auto shared = std::make_shared<HashEntries>(std::move(entries));
  Value v;
  new (&v.payload_.entries) std::shared_ptr<HashEntries>(std::move(shared));
  v.scalars_.kind = ValueKind::hash;
  return v;
}

Value Value::block() {
  Value v;
  v.scalars_.kind = ValueKind::block;
  return v;
}

Value Value::object(std::string class_name) {
  return with_bytes(ValueKind::object, std::move(class_name));
}

Value Value::pointer() {
  Value v;
  v.scalars_.kind = ValueKind::pointer;
  return v;
}

// --- Payloads ---

void Value::copy_payload_from(const Value& other) {
  // The kind is read from the other value, and this payload must be raw storage: placement new
  // would not destroy a live member. Strings are duplicated, while arrays and hashes only gain an
  // owner.
  switch (other.kind()) {
    case ValueKind::array:
      new (&payload_.items) std::shared_ptr<ValueList>(other.payload_.items);
      break;
    case ValueKind::hash:
      new (&payload_.entries) std::shared_ptr<HashEntries>(other.payload_.entries);
      break;
    default:  // text, memo, object
      new (&payload_.text) std::string(other.payload_.text);
      break;
  }
}

// The source keeps its kind, so its emptied member is still destroyed later. A moved-from array or
// hash holds a null pointer and must not be read through items() or entries().
void Value::move_payload_from(Value& other) noexcept {
  switch (other.kind()) {
    case ValueKind::array:
      new (&payload_.items) std::shared_ptr<ValueList>(std::move(other.payload_.items));
      break;
    case ValueKind::hash:
      new (&payload_.entries) std::shared_ptr<HashEntries>(std::move(other.payload_.entries));
      break;
    default:  // text, memo, object
      new (&payload_.text) std::string(std::move(other.payload_.text));
      break;
  }
}

void Value::destroy_payload() noexcept {
  // Call this only when has_payload() holds, because the default branch takes every remaining kind
  // for a string.
  switch (kind()) {
    case ValueKind::array:
      payload_.items.~shared_ptr();
      break;
    case ValueKind::hash:
      payload_.entries.~shared_ptr();
      break;
    default: {  // text, memo, object
      using std::string;
      payload_.text.~string();
      break;
    }
  }
  // Nil keeps ~Value from destroying the same member twice. The other scalars stay as they were
  // until the caller replaces them.
  scalars_.kind = ValueKind::nil;
}

void Value::assign_with_payload(const Value& other) {
  if (this == &other) return;
  // Copying may throw, so it happens before anything here changes; on failure this value is still
  // whole.
  Value copy(other);
  move_assign_with_payload(copy);
}

void Value::move_assign_with_payload(Value& other) noexcept {
  if (this == &other) return;
  // In a = a.items()[0], destroying the payload below can free the list that holds the other
  // value, so nothing reads it after this line.
  Value taken(std::move(other));
  if (has_payload()) destroy_payload();
  scalars_ = taken.scalars_;
  if (taken.has_payload()) move_payload_from(taken);
}

// --- Accessors ---

void Value::wrong_kind(const char* what) {
  throw std::logic_error(std::string("Value is not ") + what);
}

std::int64_t Value::as_truncated() const {
  expect(is_number(), "a number");
  if (kind() != ValueKind::decimal) return scalars_.whole;
  // Cut toward zero, saturating where the double leaves the 64-bit range.
  double d = scalars_.decimal();
  // NaN is the one double that differs from itself.
  if (!(d == d)) return 0;
  // The limit is 2^63, which does not fit in 64 signed bits, hence >=. Casting a double outside
  // the range would be undefined. Within it, -2.7 gives -2.
  if (d >= 9.2233720368547758e18) return INT64_MAX;
  if (d <= -9.2233720368547758e18) return INT64_MIN;
  return static_cast<std::int64_t>(d);
}

std::int32_t Value::day_number() const {
  expect(is_date(), "a date");
  return static_cast<std::int32_t>(scalars_.whole);
}

std::int32_t Value::millis() const {
  // A plain date fails here, although day_number() accepts it.
  expect(kind() == ValueKind::timestamp, "a timestamp");
  return scalars_.millis;
}

const std::string& Value::as_text() const {
  expect(is_text(), "a text");
  return payload_.text;
}

const ValueList& Value::items() const {
  expect(is_array(), "an array");
  return *payload_.items;
}

ValueList& Value::items() {
  expect(is_array(), "an array");
  return *payload_.items;
}

const HashEntries& Value::entries() const {
  expect(is_hash(), "a hash");
  return *payload_.entries;
}

const std::string& Value::class_name() const {
  expect(kind() == ValueKind::object, "an object");
  return payload_.text;
}

bool operator==(const Value& a, const Value& b) {
  // Nothing is converted: an integer 1 differs from a long 1, and a text from a memo with the same
  // bytes.
  if (a.kind() != b.kind()) return false;
  const Value::Scalars& x = a.scalars_;
  const Value::Scalars& y = b.scalars_;
  switch (a.kind()) {
    case ValueKind::nil:
    case ValueKind::block:
    case ValueKind::pointer:
      return true;
    case ValueKind::logical:
      return x.whole == y.whole;
    case ValueKind::integer:
    case ValueKind::long_int:
    case ValueKind::date:
      // Width takes part, so 5 of width 10 differs from 5 of width 3. Dates are made with width 0,
      // so only their day decides.
      return x.whole == y.whole && x.width == y.width;
    case ValueKind::decimal:
      // Compared as doubles and not as bits: 0.0 equals -0.0, and NaN equals nothing.
      return x.decimal() == y.decimal() && x.width == y.width && x.decimals == y.decimals;
    case ValueKind::timestamp:
      return x.whole == y.whole && x.millis == y.millis;
    case ValueKind::text:
    case ValueKind::memo:
    case ValueKind::object:
      return a.payload_.text == b.payload_.text;
    case ValueKind::array:
      // The pointers are compared, so two separately made empty arrays differ.
      return a.payload_.items == b.payload_.items;
    case ValueKind::hash:
      return a.payload_.entries == b.payload_.entries;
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

}  // namespace core
