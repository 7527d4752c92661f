/*
 * Compares the three ways a value becomes text: display_text for printing, value_to_text for error
 * messages and setting_text for settings. One table sets the first two side by side for the same
 * values. Later tests change the settings to show that printing follows them while error texts do
 * not, and that setting texts follow the date format.
 */
#include "values/value_text.h"

#include <gtest/gtest.h>

#include "core/change_setting.h"
#include "values/dates.h"
#include "values/raising_services.h"

namespace values {
namespace {

using core::Value;

constexpr std::int32_t kDay2000 = 2451545;  // 1 January 2000

struct Case {
  const char* name;
  Value value;
  std::string display;   // display_text, default settings
  std::string as_error;  // value_to_text
};

TEST(DisplayText, EveryKindForPrintingAndForErrors) {
  const std::string nine(9, ' ');
  // The two columns part where printing needs a format or has nothing to show: dates follow the
  // date format in one and are plain year, month and day digits in the other, and arrays, hashes,
  // blocks, objects and pointers print as empty but are described in errors.
  const Case cases[] = {
      {"text with zero bytes", Value::text(std::string("a\0b", 3)), std::string("a\0b", 3),
       std::string("a\0b", 3)},
      {"memo", Value::memo("memo"), "memo", "memo"},
      {"whole number", Value::whole(5), nine + "5", nine + "5"},
      {"decimal", Value::decimal(3.5, 10, 2), nine + "3.50", nine + "3.50"},
      {"long, width 20", Value::whole(10000000000), std::string(9, ' ') + "10000000000",
       std::string(9, ' ') + "10000000000"},
      {"date", Value::date(kDay2000), "01/01/00", "20000101"},
      {"empty date", Value::date(0), "  /  /  ", "        "},
      {"timestamp", Value::timestamp(kDay2000, 3723004), "01/01/00 01:02:03.004",
       "20000101 01:02:03.004"},
      {"true", Value::logical(true), ".T.", ".T."},
      {"false", Value::logical(false), ".F.", ".F."},
      {"nil", Value(), "NIL", "NIL"},
      {"array", Value::array({Value(), Value()}), "", "{ Array of 2 Items }"},
      {"hash", Value::hash({{Value::text("k"), Value()}}), "", "{ Hash of 1 Items }"},
      {"block", Value::block(), "", "{|| Block }"},
      {"object", Value::object("ERROR"), "", "{ ERROR Object }"},
      {"pointer", Value::pointer(), "", "Type: P"},
  };
  core::Settings settings;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(display_text(c.value, settings), c.display);
    EXPECT_EQ(value_to_text(c.value), c.as_error);
  }
}

TEST(DisplayText, SettingsShapePrintingButNotErrorTexts) {
  testing_support::RaisingServices s;
  core::change_setting(s, core::setting::fixed, Value::logical(true));
  core::change_setting(s, core::setting::date_format,
                       Value::text("dd.mm.yyyy"));
  // Fixed display gives the whole number 5 the 2 decimals of the default setting. value_to_text
  // takes no settings, so its text below keeps the number's own layout.
  EXPECT_EQ(display_text(Value::whole(5), s.settings), std::string(9, ' ') + "5.00");
  EXPECT_EQ(display_text(Value::date(kDay2000), s.settings), "01.01.2000");
  EXPECT_EQ(value_to_text(Value::whole(5)), std::string(9, ' ') + "5");
}

TEST(SettingText, UpperCaseTextsOfEveryKind) {
  core::Settings settings;
  auto date = core::Value::date(
      static_cast<std::int32_t>(day_number_from_date(2000, 12, 14)));
  struct SettingCase {
    core::Value value;
    // Affects logicals only, choosing ON and OFF over .T. and .F.; a number or memo reads the same
    // with it.
    bool on_off;
    // Numbers come without the leading blanks of the other two functions, and nil and arrays give
    // an empty text.
    const char* expected;
  } cases[] = {
      {core::Value::text("c:\\data\\x"), false, "C:\\DATA\\X"},
      {core::Value::memo("abc"), true, "ABC"},
      {core::Value::whole(50), false, "50"},
      {core::Value::whole(-7), true, "-7"},
      {core::Value::decimal(3.5, 10, 2), false, "3.50"},
      {date, false, "12/14/00"},
      {core::Value::logical(true), false, ".T."},
      {core::Value::logical(false), false, ".F."},
      {core::Value::logical(true), true, "ON"},
      {core::Value::logical(false), true, "OFF"},
      {core::Value(), false, ""},
      {core::Value::array(), true, ""},
  };
  for (const SettingCase& c : cases) {
    EXPECT_EQ(setting_text(c.value, settings, c.on_off), c.expected);
  }
  // The same date read 12/14/00 under the default format in the table above.
  settings.put(core::setting::date_format, core::Value::text("dd.mm.yyyy"));
  EXPECT_EQ(setting_text(date, settings), "14.12.2000");
}

}  // namespace
}  // namespace values
