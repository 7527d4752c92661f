// Fresh value services for tests, with a handler that records every error
// and answers as the test needs: a substitute value, or the quit that the
// default handler's "Quit" makes.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "core/error_codes.h"
#include "core/error_messages.h"
#include "core/runtime_error.h"
#include "core/services.h"
#include "core/value.h"
#include "values/value_text.h"

namespace core {
// Failure messages show a value's kind, text and layout.
inline void PrintTo(const Value& v, std::ostream* os) {
  *os << type_letter(v) << "{" << values::value_to_text(v);
  if (v.is_number()) *os << " w" << v.width() << " d" << v.decimals();
  if (v.kind() == ValueKind::long_int) *os << " long";
  if (v.kind() == ValueKind::decimal) *os << " decimal";
  *os << "}";
}
}  // namespace core

namespace testing_support {

struct RaisingServices : core::Services {
  std::vector<core::RuntimeError> raised;
  core::Value answer = core::Value::text("substitute");
  bool quit = false;  // answer like "Quit": request the quit, end the run

  RaisingServices() {
    errors.set_error_handler([this](core::RuntimeError& e) {
      raised.push_back(e);
      if (quit) call_stack.request_quit();
      return answer;
    });
  }
};

struct ExpectedError {
  std::uint16_t gencode;
  std::uint16_t subcode;
  std::string operation;
  core::ValueList args;
  unsigned flags = core::flag_can_substitute;
};

// Exactly one error was raised, and it is this one.
inline void expect_one_error(const std::vector<core::RuntimeError>& raised,
                             const ExpectedError& x) {
  ASSERT_EQ(raised.size(), 1u);
  const core::RuntimeError& e = raised[0];
  EXPECT_EQ(e.subsystem, "BASE");
  EXPECT_EQ(e.severity, core::kSeverityError);
  EXPECT_EQ(e.gencode, x.gencode);
  EXPECT_EQ(e.subcode, x.subcode);
  EXPECT_EQ(e.operation, x.operation);
  EXPECT_EQ(e.args, x.args);
  EXPECT_EQ(e.flags(), x.flags);
  EXPECT_EQ(e.oscode, 0);
  EXPECT_EQ(e.description, core::general_code_description(x.gencode));
}

}  // namespace testing_support
