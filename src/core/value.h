// Value: the tagged dynamic value that every service passes around.
//
// The kind is the truth: every accessor checks it. Numbers carry their
// display width and decimals with them; they decide how the number prints
// and how it is stored in a memory-variable file.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace core {

enum class ValueKind {
  nil,
  logical,
  integer,    // signed 32-bit whole number
  long_int,   // signed 64-bit whole number
  decimal,    // binary64 with decimals
  date,       // day number (Julian day; 0 is the empty date)
  timestamp,  // day number and milliseconds of the day
  text,       // byte string, zero bytes allowed
  memo,       // a text read from a memo field
  array,
  hash,
  block,
  object,
  pointer,
};

class Value;
using ValueList = std::vector<Value>;
using HashEntries = std::vector<std::pair<Value, Value>>;

class Value {
 public:
  Value() = default;  // nil

  static Value logical(bool b);
  // Whole numbers: the smallest kind that holds the value (integer when it
  // fits in 32 bits, else long), width by the rule for counts and literals.
  static Value whole(std::int64_t n);
  static Value integer(std::int32_t n, int width);
  static Value long_int(std::int64_t n, int width);
  static Value decimal(double d, int width, int decimals);
  static Value date(std::int32_t day_number);
  static Value timestamp(std::int32_t day_number, std::int32_t millis);
  static Value text(std::string bytes);
  static Value memo(std::string bytes);
  static Value array(ValueList items = {});
  static Value hash(HashEntries entries = {});
  static Value block();
  static Value object(std::string class_name);
  static Value pointer();

  ValueKind kind() const { return kind_; }
  bool is_nil() const { return kind_ == ValueKind::nil; }
  bool is_logical() const { return kind_ == ValueKind::logical; }
  bool is_number() const;
  bool is_whole_number() const;  // integer or long
  bool is_text() const;          // text or memo
  bool is_date() const;          // date or timestamp
  bool is_array() const { return kind_ == ValueKind::array; }
  bool is_hash() const { return kind_ == ValueKind::hash; }

  bool as_logical() const;
  std::int64_t as_whole() const;   // integer or long
  double as_double() const;        // any number
  // Any number cut toward zero (the whole-number part of a decimal).
  std::int64_t as_truncated() const;
  int width() const;               // any number
  int decimals() const;            // any number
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
  void expect(bool ok, const char* what) const;

  ValueKind kind_ = ValueKind::nil;
  bool logical_ = false;
  std::int64_t whole_ = 0;  // integer, long, day number
  double decimal_ = 0.0;
  std::int32_t millis_ = 0;
  int width_ = 0;
  int decimals_ = 0;
  std::string text_;        // text, memo, class name
  std::shared_ptr<ValueList> items_;
  std::shared_ptr<HashEntries> entries_;
};

// The one-letter type of a value: C M N D L B A O H P U.
const char* type_letter(const Value& v);

// Display width of a whole number made from a count, length or literal:
// 10, or 20 below -999999999 or above 999999999.
int integer_width(std::int64_t n);
// Display width of a long or decimal number: 10, or 20 below -999999999
// or above 9999999999.
int long_width(double n);

}  // namespace core
