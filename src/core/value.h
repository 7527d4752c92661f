// Value: the tagged dynamic value that every service passes around.
//
// The kind is the truth: every accessor checks it. Numbers carry their
// display width and decimals with them; they decide how the number prints
// and how it is stored in a memory-variable file.
//
// Numbers, dates and logicals are copied on every step of a loop, so they
// live in plain members and copy without touching the heap; only the
// kinds with a payload of their own (text, memo, object name, array,
// hash) keep it in a union member that the kind selects.
#pragma once

#include <bit>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace core {

// The kinds with a payload of their own come last (see Value::has_payload).
enum class ValueKind : std::uint8_t {
  nil,
  logical,
  // The numbers come in a row (see Value::is_number).
  integer,    // signed 32-bit whole number
  long_int,   // signed 64-bit whole number
  decimal,    // binary64 with decimals
  date,       // day number (Julian day; 0 is the empty date)
  timestamp,  // day number and milliseconds of the day
  block,
  pointer,
  text,       // byte string, zero bytes allowed
  memo,       // a text read from a memo field
  array,
  hash,
  object,
};

class Value;
using ValueList = std::vector<Value>;
using HashEntries = std::vector<std::pair<Value, Value>>;

class Value {
 public:
  Value() noexcept {}  // nil
  Value(const Value& other) : scalars_(other.scalars_) {
    if (other.has_payload()) copy_payload_from(other);
  }
  Value(Value&& other) noexcept : scalars_(other.scalars_) {
    if (other.has_payload()) move_payload_from(other);
  }
  Value& operator=(const Value& other) {
    if (has_payload() || other.has_payload())
      assign_with_payload(other);
    else
      scalars_ = other.scalars_;
    return *this;
  }
  Value& operator=(Value&& other) noexcept {
    if (has_payload() || other.has_payload())
      move_assign_with_payload(other);
    else
      scalars_ = other.scalars_;
    return *this;
  }
  ~Value() {
    if (has_payload()) destroy_payload();
  }

  static Value logical(bool b) {
    Value v;
    v.scalars_.kind = ValueKind::logical;
    v.scalars_.whole = b ? 1 : 0;
    return v;
  }
  // Whole numbers: the smallest kind that holds the value (integer when it
  // fits in 32 bits, else long), width by the rule for counts and literals.
  static Value whole(std::int64_t n);
  static Value integer(std::int32_t n, int width) {
    Value v;
    v.set_integer(n, width);
    return v;
  }
  // Makes this value what integer(n, width) makes, without a temporary:
  // counting loops step their counter this way once per record. An
  // integer has no milliseconds and no decimals, so an integer counter
  // changes only its number and width.
  void set_integer(std::int32_t n, int width) {
    if (kind() != ValueKind::integer) become_integer();
    scalars_.whole = n;
    scalars_.width = width;
  }
  static Value long_int(std::int64_t n, int width) {
    Value v;
    v.scalars_.kind = ValueKind::long_int;
    v.scalars_.whole = n;
    v.scalars_.width = width;
    return v;
  }
  static Value decimal(double d, int width, int decimals) {
    Value v;
    v.scalars_.kind = ValueKind::decimal;
    v.scalars_.set_decimal(d);
    v.scalars_.width = width;
    v.scalars_.decimals = decimals;
    return v;
  }
  static Value date(std::int32_t day_number);
  static Value timestamp(std::int32_t day_number, std::int32_t millis);
  static Value text(std::string bytes);
  static Value memo(std::string bytes);
  static Value array(ValueList items = {});
  static Value hash(HashEntries entries = {});
  static Value block();
  static Value object(std::string class_name);
  static Value pointer();

  ValueKind kind() const { return scalars_.kind; }
  bool is_nil() const { return kind() == ValueKind::nil; }
  bool is_logical() const { return kind() == ValueKind::logical; }
  // integer, long or decimal (kinds in a row)
  bool is_number() const { return kind() >= ValueKind::integer && kind() <= ValueKind::decimal; }
  // integer or long
  bool is_whole_number() const {
    return kind() == ValueKind::integer || kind() == ValueKind::long_int;
  }
  // text or memo
  bool is_text() const { return kind() == ValueKind::text || kind() == ValueKind::memo; }
  // date or timestamp
  bool is_date() const { return kind() == ValueKind::date || kind() == ValueKind::timestamp; }
  bool is_array() const { return kind() == ValueKind::array; }
  bool is_hash() const { return kind() == ValueKind::hash; }

  bool as_logical() const {
    expect(is_logical(), "a logical");
    return scalars_.whole != 0;
  }
  // The logical true; false for every other value. The number is looked
  // at first: a false logical, and most other values, are settled by it.
  bool is_true() const { return scalars_.whole != 0 && is_logical(); }
  // integer or long
  std::int64_t as_whole() const {
    expect(is_whole_number(), "a whole number");
    return scalars_.whole;
  }
  // any number
  double as_double() const {
    expect(is_number(), "a number");
    return kind() == ValueKind::decimal ? scalars_.decimal() : static_cast<double>(scalars_.whole);
  }
  // Any number cut toward zero (the whole-number part of a decimal).
  std::int64_t as_truncated() const;
  // any number
  int width() const {
    expect(is_number(), "a number");
    return scalars_.width;
  }
  // any number
  int decimals() const {
    expect(is_number(), "a number");
    return scalars_.decimals;
  }
  std::int32_t day_number() const; // date or timestamp
  std::int32_t millis() const;     // timestamp
  const std::string& as_text() const;  // text or memo
  const ValueList& items() const;      // array (shared: arrays are references)
  ValueList& items();
  const HashEntries& entries() const;  // hash
  const std::string& class_name() const;  // object

  // Whole numbers, text, dates, logicals compare by content; arrays,
  // hashes and objects by identity.
  friend bool operator==(const Value& a, const Value& b);

 private:
  // Everything but the payload. A copy goes member by member: a value is
  // often copied right after it was made, and a read that takes its bytes
  // from one earlier write (rather than gathering them from several) does
  // not wait for those writes to reach memory.
  struct Scalars {
    Scalars() noexcept {}
    Scalars(const Scalars& other) noexcept { copy(other); }
    Scalars& operator=(const Scalars& other) noexcept {
      copy(other);
      return *this;
    }
    void copy(const Scalars& other) noexcept {
      whole = other.whole;
      millis = other.millis;
      width = other.width;
      decimals = other.decimals;
      kind = other.kind;
    }

    // Integer, long and day number; a decimal keeps its double's bits
    // here, and a logical 1 for true, 0 for false.
    std::int64_t whole = 0;
    double decimal() const { return std::bit_cast<double>(whole); }
    void set_decimal(double d) { whole = std::bit_cast<std::int64_t>(d); }
    std::int32_t millis = 0;
    int width = 0;
    int decimals = 0;
    ValueKind kind = ValueKind::nil;
  };
  // The payload of the kinds that have one; which member lives is decided
  // by the kind (text for text, memo and object; items for an array;
  // entries for a hash).
  union Payload {
    Payload() noexcept {}
    ~Payload() {}
    std::string text;
    std::shared_ptr<ValueList> items;
    std::shared_ptr<HashEntries> entries;
  };

  // Text, memo, array, hash and object: the last kinds.
  bool has_payload() const { return kind() >= ValueKind::text; }
  // An integer 0 of width 0 in place of any other value.
  void become_integer() {
    if (has_payload()) destroy_payload();
    scalars_ = Scalars{};
    scalars_.kind = ValueKind::integer;
  }
  // A value of a kind whose payload is bytes: text, memo or object.
  static Value with_bytes(ValueKind kind, std::string bytes);
  // Construct this payload (of other's kind, already copied) from other's.
  void copy_payload_from(const Value& other);
  void move_payload_from(Value& other) noexcept;
  void destroy_payload() noexcept;
  // The assignments where either side has a payload. Both take the other
  // value before letting go of this one's payload, so assigning a value
  // from inside this value's own array stays sound.
  void assign_with_payload(const Value& other);
  void move_assign_with_payload(Value& other) noexcept;

  void expect(bool ok, const char* what) const {
    if (!ok) wrong_kind(what);
  }
  [[noreturn]] static void wrong_kind(const char* what);

  Scalars scalars_;
  Payload payload_;
};

// The one-letter type of a value: C M N D L B A O H P U.
const char* type_letter(const Value& v);

// Display width of a whole number made from a count, length or literal:
// 10, or 20 below -999999999 or above 999999999.
inline int integer_width(std::int64_t n) {
  return (n < -999999999 || n > 999999999) ? 20 : 10;
}
// Display width of a long or decimal number: 10, or 20 below -999999999
// or above 9999999999.
inline int long_width(double n) {
  return (n < -999999999.0 || n > 9999999999.0) ? 20 : 10;
}

}  // namespace core
