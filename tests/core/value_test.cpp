/*
 * Checks that a Value of any kind survives copying, moving and assignment over any other kind, and
 * that its accessors refuse a value of the wrong kind. One list with a sample of each kind feeds
 * the pairwise test, while the later tests look at sharing and at assignments whose source lives
 * inside the target. Equality of arrays and hashes means the same shared storage, so a copy passes
 * only if it shares.
 */
#include "core/value.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace core {
namespace {

// One value of every kind; arrays and hashes compare by identity, so the
// same list stands for each of them throughout a test.
std::vector<Value> one_of_each_kind() {
  // The order matters, since the pairwise test picks samples by index. The text needs an explicit
  // length because a zero byte stands inside it; the 46 bytes are the 45 written ones and the
  // literal's closing zero.
  return {Value(),
          Value::logical(true),
          Value::integer(-7, 10),
          Value::long_int(12345678901, 20),
          Value::decimal(2.5, 10, 2),
          Value::date(2451545),
          Value::timestamp(2451545, 3600000),
          Value::block(),
          Value::pointer(),
          Value::text(std::string("long enough to live on the heap \0 with a zero", 46)),
          Value::memo("memo"),
          Value::array({Value::text("item"), Value::whole(1)}),
          Value::hash({{Value::text("k"), Value::whole(2)}}),
          Value::object("CLASSNAME")};
}

TEST(Value, CopiesMovesAndAssignmentsBetweenEveryPairOfKinds) {
  const std::vector<Value> values = one_of_each_kind();
  for (const Value& from : values) {
    Value copied(from);
    EXPECT_EQ(copied, from) << type_letter(from);
    Value moved(std::move(copied));
    EXPECT_EQ(moved, from) << type_letter(from);
    // The 14 samples give 196 pairs, so each kind has to release its old contents and take over
    // each other kind. Target and source are made afresh for each pair, which keeps a move from
    // emptying the samples.
    for (const Value& to : values) {
      Value target = to;
      target = from;
      EXPECT_EQ(target, from) << type_letter(to) << " <- " << type_letter(from);
      Value source = from;
      Value moved_into = to;
      moved_into = std::move(source);
      EXPECT_EQ(moved_into, from) << type_letter(to) << " <- " << type_letter(from);
    }
  }
  // Numbers keep their layout; text keeps every byte.
  EXPECT_EQ(values[4].width(), 10);
  EXPECT_EQ(values[4].decimals(), 2);
  EXPECT_EQ(values[3].as_whole(), 12345678901);
  EXPECT_EQ(values[6].millis(), 3600000);
  EXPECT_EQ(values[9].as_text().size(), 46u);
}

TEST(Value, ArraysAreSharedAndAValueCanTakeItsOwnElement) {
  Value list = Value::array({Value::text("inner text that is long enough"), Value::whole(1)});
  Value alias = list;
  // Adding through one name is seen through the other: two items become three.
  alias.items().push_back(Value::whole(2));
  EXPECT_EQ(list.items().size(), 3u);

  Value self = Value::text("kept");
  const Value& same = self;
  self = same;
  EXPECT_EQ(self.as_text(), "kept");

  // The element lives in the list the value lets go of.
  Value outer = Value::array({Value::text("inner text that is long enough")});
  // The assignment has to secure the element before it releases the old list, because that list
  // holds the last reference to it. Releasing first would read freed memory.
  outer = outer.items()[0];
  EXPECT_EQ(outer.as_text(), "inner text that is long enough");
  Value moved_outer = Value::array({Value::array({Value::whole(5)})});
  // The same hazard for a move: the inner array must outlive the outer one that contained it.
  moved_outer = std::move(moved_outer.items()[0]);
  ASSERT_TRUE(moved_outer.is_array());
  EXPECT_EQ(moved_outer.items()[0].as_whole(), 5);
}

TEST(Value, AccessorsOfAnotherKindAreRefused) {
  // Accessors do not convert: the text "1" is not read as the number 1.
  EXPECT_THROW(Value::text("1").as_whole(), std::logic_error);
  EXPECT_THROW(Value::whole(1).as_text(), std::logic_error);
  EXPECT_THROW(Value::date(1).width(), std::logic_error);
  EXPECT_THROW(Value().items(), std::logic_error);
  EXPECT_THROW(Value::array().entries(), std::logic_error);
  EXPECT_THROW(Value::text("X").class_name(), std::logic_error);
  EXPECT_TRUE(Value::decimal(1.0, 10, 0).is_number());
  // A date is built from a whole number but does not count as one.
  EXPECT_FALSE(Value::date(1).is_number());
  EXPECT_FALSE(Value::logical(true).is_number());
}

}  // namespace
}  // namespace core
