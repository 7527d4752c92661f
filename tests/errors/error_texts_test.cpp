/*
 * Checks the wording of two error texts: the one-line message for a runtime error, and the list of
 * its arguments with their types and values. The message cases all go through one helper that
 * fills a core::RuntimeError the same way, so a case differs only in the fields it names. The
 * argument cases set only the args list on a bare error.
 */
#include "errors/error_texts.h"

#include <gtest/gtest.h>

#include "core/error_messages.h"
#include "values/dates.h"

namespace errors {
namespace {

core::RuntimeError record(std::uint16_t severity, const char* subsystem, std::uint16_t gencode,
                          std::uint16_t subcode, const char* operation,
                          const char* filename = "") {
  core::RuntimeError e;
  e.severity = severity;
  e.subsystem = subsystem;
  e.gencode = gencode;
  e.subcode = subcode;
  // The words come from gencode, not from the case, so the expected messages also depend on
  // core::general_code_description: 14 gives "Variable does not exist" and 9 gives nothing.
  e.description = core::general_code_description(gencode);
  e.operation = operation;
  e.filename = filename;
  return e;
}

TEST(ErrorMessage, NamesKindSubsystemCodeDescriptionAndOneObject) {
  struct Case {
    core::RuntimeError error;
    const char* expected;
  } cases[] = {
      {record(2, "BASE", 14, 1003, "NUMEMP"), "Error BASE/1003  Variable does not exist: NUMEMP"},
      {record(1, "BASE", 14, 1003, "NUMEMP"),
       "Warning BASE/1003  Variable does not exist: NUMEMP"},
      {record(0, "BASE", 14, 1003, "NUMEMP"),
       "Warning BASE/1003  Variable does not exist: NUMEMP"},
      // The file is named instead of the operation.
      {record(2, "DBFNTX", 21, 1001, "open_table", "firmas.dat"),
       "Error DBFNTX/1001  Open error: firmas.dat"},
      // An empty description leaves its two blanks.
      {record(2, "BASE", 9, 1234, "X"), "Error BASE/1234  : X"},
      {record(2, "DBCMD", 35, 2001, ""), "Error DBCMD/2001  Workarea not in use"},
  };
  for (const Case& c : cases) EXPECT_EQ(error_message(c.error), c.expected);
}

TEST(ArgumentsText, NumbersEachArgumentWithItsTypeAndText) {
  core::RuntimeError e;
  EXPECT_EQ(arguments_text(e), "");
  e.args = {core::Value::text("Numero de Empresas:"), core::Value::whole(5)};
  // The index is padded to two places and the whole number to ten, so 5 is printed after nine
  // blanks besides the one that follows "Val:".
  EXPECT_EQ(arguments_text(e),
            " [ 1] = Type: C Val: Numero de Empresas: [ 2] = Type: N Val:          5");
  e.args = {core::Value(), core::Value::logical(true),
            core::Value::date(static_cast<std::int32_t>(values::day_number_from_date(2000, 1, 1))),
            core::Value::array({core::Value(), core::Value()})};
  EXPECT_EQ(arguments_text(e),
            " [ 1] = Type: U [ 2] = Type: L Val: .T. [ 3] = Type: D Val: 20000101"
            " [ 4] = Type: A Val: { Array of 2 Items }");
}

TEST(ArgumentsText, NumbersBeyondTwoDigitsAreNotCut) {
  core::RuntimeError e;
  e.args.assign(100, core::Value());
  std::string text = arguments_text(e);
  // The last entry is exactly 16 characters long, and its three-digit index widens the brackets
  // instead of losing a digit.
  EXPECT_EQ(text.substr(text.size() - 16), " [100] = Type: U");
}

}  // namespace
}  // namespace errors
