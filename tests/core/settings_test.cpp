/*
 * Checks the stored settings and change_setting, which takes a setting's number and an optional
 * new value and returns the value held before. The new value goes through a rule for its kind:
 * text is read as on or off, a number is fitted to a range, a file name opens a file. A value of
 * the wrong kind is dropped without notice, while a negative one for certain numbers goes to the
 * error handler, which the tests replace with one that records the error and quits.
 */
#include "core/change_setting.h"

#include <gtest/gtest.h>

#include "core/services.h"
#include "platform/file_names.h"

#include "core/error_codes.h"
#include "core/subsystem_codes.h"
#include "support/test_support.h"

namespace core {
namespace {

// The handler holds the address of this object, so an instance must stay where it was built.
struct RecordingServices : Services {
  std::vector<RuntimeError> raised;
  RecordingServices() {
    // Records the error and ends the program, as the default handler does
    // for an error that allows no answer.
    errors.set_error_handler([this](RuntimeError& e) {
      // The error is stored before the quit is requested, so a test can still inspect it after
      // QuitUnwind has left change_setting.
      raised.push_back(e);
      call_stack.request_quit();
      return Value();
    });
  }
};

TEST(Settings, DefaultsOfTheSettingsOthersRelyOn) {
  Settings s;
  EXPECT_FALSE(s.logical(setting::deleted));
  EXPECT_TRUE(s.logical(setting::exclusive));
  EXPECT_EQ(s.text(setting::default_dir), "");
  EXPECT_EQ(s.number(setting::decimals), 2);
  EXPECT_TRUE(s.logical(setting::console));
  EXPECT_EQ(s.text(setting::color), "W/N,N/W,N/N,N/N,N/W");
  EXPECT_EQ(s.text(setting::dirseparator), std::string(1, platform::kNativeSeparator));
  EXPECT_EQ(s.number(setting::errorloop), 8);
  EXPECT_FALSE(s.century());
  // This count has to be changed together with the definitions when a setting is added or removed.
  EXPECT_EQ(setting_definitions().size(), 68u);
}

TEST(ChangeSetting, TextRuleForLogicalSettings) {
  struct Case {
    std::string text;
    std::optional<bool> result;
  };
  const Case cases[] = {
      {"on", true},  {"ON", true},   {"onward", true}, {"oN", true},    {"off", false},
      {"OFF", false}, {"offline", false}, {"of", std::nullopt}, {" on", std::nullopt},
      {"yes", std::nullopt}, {"", std::nullopt}, {"o", std::nullopt},
  };
  // Only the start of the text decides: "onward" is on and "offline" is off. "of" is one letter
  // short of a match, and " on" fails because a leading blank is not skipped. No match gives
  // nullopt, which is distinct from false.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(logical_from_text(c.text), c.result);
  }
}

TEST(ChangeSetting, DeletedSequenceReturnsThePreviousValue) {
  RecordingServices s;
  // The results lag one step behind the stored value: "off" and "ON" both return false, then "x",
  // which matches neither word, returns the true that "ON" left and changes nothing.
  EXPECT_FALSE(change_setting(s, 11, Value::text("off")).as_logical());
  EXPECT_FALSE(s.settings.logical(11));
  EXPECT_FALSE(change_setting(s, 11, Value::text("ON")).as_logical());
  EXPECT_TRUE(s.settings.logical(11));
  EXPECT_TRUE(change_setting(s, 11, Value::text("x")).as_logical());
  EXPECT_TRUE(s.settings.logical(11));
  // Only the number: the value, unchanged.
  EXPECT_TRUE(change_setting(s, 11).as_logical());
  // A number is no logical: ignored.
  change_setting(s, 11, Value::whole(0));
  EXPECT_TRUE(s.settings.logical(11));
}

TEST(ChangeSetting, NumberSettings) {
  RecordingServices s;
  // The fraction is cut off rather than rounded, so 4.9 becomes 4.
  change_setting(s, setting::decimals, Value::decimal(4.9, 10, 1));
  EXPECT_EQ(s.settings.number(setting::decimals), 4);
  // A one-letter text stands for its character code, 65 for "A".
  change_setting(s, setting::margin, Value::text("A"));
  EXPECT_EQ(s.settings.number(setting::margin), 65);
  change_setting(s, setting::margin, Value::text("AB"));
  EXPECT_EQ(s.settings.number(setting::margin), 65);
  // A size above zero is brought into the range 16 to 4096, so 3 is raised and 9000 is lowered,
  // but 0 is kept as it is.
  change_setting(s, setting::typeahead, Value::whole(3));
  EXPECT_EQ(s.settings.number(setting::typeahead), 16);
  change_setting(s, setting::typeahead, Value::whole(9000));
  EXPECT_EQ(s.settings.number(setting::typeahead), 4096);
  change_setting(s, setting::typeahead, Value::whole(0));
  EXPECT_EQ(s.settings.number(setting::typeahead), 0);
  change_setting(s, setting::backgroundtick, Value::whole(0));
  EXPECT_EQ(s.settings.number(setting::backgroundtick), 1000);
  // Unlike the numbers in the next test, this setting accepts a negative value.
  change_setting(s, setting::eventmask, Value::whole(-3));
  EXPECT_EQ(s.settings.number(setting::eventmask), -3);
  EXPECT_TRUE(s.raised.empty());
}

TEST(ChangeSetting, NegativeValuesRaiseTheArgumentError) {
  for (int number : {3, 5, 25, 36, 40, 41, 46, 47, 201}) {
    SCOPED_TRACE(number);
    // Fresh services for each number keep the count of raised errors at one and the starting value
    // at its default.
    RecordingServices s;
    Value before = s.settings.get(number);
    EXPECT_THROW(change_setting(s, number, Value::whole(-1)), QuitUnwind);
    ASSERT_EQ(s.raised.size(), 1u);
    const RuntimeError& e = s.raised[0];
    EXPECT_EQ(e.subsystem, "BASE");
    EXPECT_EQ(e.gencode, core::kArgumentError);
    EXPECT_EQ(e.subcode, core::kNegativeSettingSubcode);
    EXPECT_EQ(e.operation, "change_setting");
    ASSERT_EQ(e.args.size(), 2u);
    EXPECT_EQ(e.args[0].as_whole(), number);
    EXPECT_EQ(s.settings.get(number), before);
  }
}

TEST(ChangeSetting, DateFormatSetsTheCenturyFlag) {
  RecordingServices s;
  change_setting(s, setting::date_format, Value::text("dd/mm/yyyy"));
  EXPECT_TRUE(s.settings.century());
  change_setting(s, setting::date_format, Value::text("dd/mm/yy"));
  EXPECT_FALSE(s.settings.century());
  // The flag follows four year letters in a row, in either case and at any place in the format.
  change_setting(s, setting::date_format, Value::text("YYyy.mm.dd"));
  EXPECT_TRUE(s.settings.century());
}

TEST(ChangeSetting, UnknownNumbersGiveNil) {
  RecordingServices s;
  EXPECT_TRUE(change_setting(s, 204, Value::whole(1)).is_nil());
  EXPECT_TRUE(change_setting(s, 999).is_nil());
}

TEST(ChangeSetting, FileSettingsOpenAndCloseTheirFiles) {
  testing_support::TempDir dir;
  testing_support::ScopedCwd cwd(dir.path());
  RecordingServices s;
  change_setting(s, setting::altfile, Value::text("out"));
  ASSERT_TRUE(s.settings.alternate_file().is_open());
  s.settings.alternate_file().write("ab", 2);
  // Opening the file again closes the first one, which adds its mark after "ab". The third
  // argument asks for appending, so "cd" follows that mark instead of replacing the contents.
  change_setting(s, setting::altfile, Value::text("out"), Value::logical(true));
  s.settings.alternate_file().write("cd", 2);
  s.settings.close_output_files();
  // The end-of-file mark is written before each close.
  EXPECT_EQ(testing_support::read_file(dir.file("out.txt")), std::string("ab\x1A" "cd\x1A"));
  change_setting(s, setting::extrafile, Value::text("x.log"));
  EXPECT_EQ(s.settings.extra_file().name(), "x.log");
  // A name without an extension gets the setting's own, "list" becoming "list.prn", while "x.log"
  // above keeps the one it has.
  change_setting(s, setting::printfile, Value::text("list"));
  EXPECT_EQ(s.settings.printer_file().name(), "list.prn");
}

}  // namespace
}  // namespace core
