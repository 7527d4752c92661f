/*
 * Checks the type letters found for variable names, and the answer UE for texts that are not a
 * plain name.
 */
#include "variables/expression_type.h"

#include <gtest/gtest.h>

#include "store_fixture.h"

namespace variables {
namespace {

using core::Value;

TEST(ExpressionType, TypeLettersOfNamesAndOtherTexts) {
  StoreServices s;
  s.variables.declare_public("TXT");
  s.variables.assign_variable("TXT", Value::text("x"));
  s.variables.declare_public("NUM");
  s.variables.assign_variable("NUM", Value::whole(3));
  s.variables.declare_public("NIL");
  // A declared variable holding nil gives U, the same as the undeclared NO_US1.
  s.variables.assign_variable("NIL", Value());
  struct Case {
    const char* text;
    const char* expected;
  };
  // Names match in either case and with blanks around them.
  const Case cases[] = {
      {"NO_US1", "U"}, {"TXT", "C"}, {"txt", "C"},   {" NUM ", "N"}, {"NIL", "U"},
      {"TXT+1", "UE"}, {"", "UE"},   {"1ABC", "UE"}, {"A B", "UE"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(expression_type(s.variables, c.text, 11), c.expected) << c.text;
  }
  EXPECT_TRUE(s.raised.empty());
}

}  // namespace
}  // namespace variables
