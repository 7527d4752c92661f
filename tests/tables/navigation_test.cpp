/*
 * Moves a cursor through small tables written to disk and checks where it lands, which flags it
 * sets and what the fields then read as. Moving and reading are separate steps: a move sets the
 * position, and the record is fetched when a field or the deleted mark is asked for, which lets
 * several tests change the file in between. Past the last record the cursor stands on a blank
 * record. Tables opened shared follow the size of the file, while those opened exclusively keep
 * the count taken at the open.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "core/change_setting.h"
#include "core/error_codes.h"
#include "tables/subsystem_codes.h"
#include "tables/table_fixture.h"

namespace tables {
namespace {

using core::Value;
using tables_test::record;
using tables_test::TableSpec;

// Five records, the second and fourth deleted.
TableSpec mixed() {
  // The C field uses its decimals byte as the high byte of its length: 0x012C is 300. With the
  // deleted mark a record is 1 + 300 + 5 + 5 + 8 + 1 = 320 bytes, which the file sizes further
  // down rely on.
  TableSpec shape;
  shape.fields = {{"NOME", 'C', 0x2C, 0x01}, {"VALOR", 'N', 5, 2}, {"QTD", 'N', 5, 0},
                 {"DATA", 'D', 8},          {"ATIVA", 'L', 1}};
  for (int i = 1; i <= 5; ++i) {
    // The number in the name tells the records apart; the other fields are the same in all five.
    // 30 February is stored on purpose and has to read as day number 0.
    std::string name = "EMPRESA " + std::to_string(i);
    shape.records.push_back(record(
        {name + std::string(300 - name.size(), ' '), " 1.50", "  -12", "20090230", "Y"},
        i == 2 || i == 4));
  }
  return shape;
}

struct Navigation : tables_test::TableFixture, ::testing::Test {
  void deleted_setting(bool on) { core.settings.put(core::setting::deleted, Value::logical(on)); }
  Value field(std::size_t n) {
    Value v;
    // A failed read fails the test here, so tests that expect a failure call
    // work_areas.field_value themselves.
    EXPECT_TRUE(work_areas.field_value(n, v));
    return v;
  }
};

TEST_F(Navigation, WalkCountsEveryRecordAndReadsNone) {
  write_table("tab.dbf", mixed());
  ASSERT_TRUE(open("tab"));
  int steps = 0;
  work_areas.go_top();
  while (!work_areas.at_end()) {
    // Stepping must leave the record unread; a valid buffer here would mean that the walk reads
    // the file.
    EXPECT_FALSE(work_areas.current_area()->buffer_valid);
    ++steps;
    work_areas.skip_records();
  }
  EXPECT_EQ(steps, 5);
  // One past the five records.
  EXPECT_EQ(work_areas.record_number(), 6u);
  EXPECT_FALSE(work_areas.current_area()->at_beginning);  // reached by skipping
  work_areas.go_to_record(9);
  EXPECT_TRUE(work_areas.current_area()->at_beginning);   // reached by going there
  EXPECT_TRUE(work_areas.at_end());
}

TEST_F(Navigation, EmptyTables) {
  TableSpec shape = mixed();
  shape.records.clear();
  write_table("empty.dbf", shape);
  ASSERT_TRUE(open("empty"));
  EXPECT_TRUE(work_areas.at_end());
  EXPECT_EQ(work_areas.record_number(), 1u);
  EXPECT_EQ(walk(), 0);
  // Less than one record after the header, and no end-of-file byte.
  std::string bytes = tables_test::table_bytes(shape) + "  EMPRESA";
  testing_support::write_file(dir.file("short.dbf"), bytes);
  ASSERT_TRUE(open("short"));
  EXPECT_EQ(walk(), 0);
}

TEST_F(Navigation, DeletedSettingPassesOverDeletedRecords) {
  write_table("tab.dbf", mixed());
  ASSERT_TRUE(open("tab"));
  // The table is already open: the next moves follow the setting as it is then.
  deleted_setting(true);
  std::vector<std::uint32_t> seen;
  for (work_areas.go_top(); !work_areas.at_end(); work_areas.skip_records())
    seen.push_back(work_areas.record_number());
  EXPECT_EQ(seen, (std::vector<std::uint32_t>{1, 3, 5}));

  // Backwards from the end, and past the first record.
  work_areas.skip_records(Value::whole(-1));
  EXPECT_EQ(work_areas.record_number(), 5u);
  work_areas.skip_records(Value::whole(-1));
  EXPECT_EQ(work_areas.record_number(), 3u);
  // Record 1 alone is left before 3, so five back cannot be done: the cursor stops there with the
  // beginning set.
  work_areas.skip_records(Value::whole(-5));
  EXPECT_EQ(work_areas.record_number(), 1u);
  EXPECT_TRUE(work_areas.current_area()->at_beginning);
  EXPECT_FALSE(work_areas.at_end());

  deleted_setting(false);
  work_areas.go_top();
  // With the setting off, one forward from 1 is the deleted record 2 itself.
  work_areas.skip_records();
  EXPECT_EQ(work_areas.record_number(), 2u);
  EXPECT_TRUE(work_areas.is_deleted());
}

TEST_F(Navigation, AllDeletedIsAtEndRightAfterGoTop) {
  TableSpec shape = mixed();
  // The first byte of a record is its deleted mark, * when deleted.
  for (std::string& r : shape.records) r[0] = '*';
  write_table("gone.dbf", shape);
  ASSERT_TRUE(open("gone"));
  deleted_setting(true);
  work_areas.go_top();
  EXPECT_TRUE(work_areas.at_end());
  EXPECT_EQ(walk(), 0);
  deleted_setting(false);
  EXPECT_EQ(walk(), 5);
}

TEST_F(Navigation, SkipZeroStaysAndKeepsTheFlags) {
  write_table("tab.dbf", mixed());
  ASSERT_TRUE(open("tab"));
  // The open leaves the cursor on record 1, so two forward is 3.
  work_areas.skip_records(Value::whole(2));
  EXPECT_EQ(work_areas.record_number(), 3u);
  work_areas.skip_records(Value::whole(0));
  EXPECT_EQ(work_areas.record_number(), 3u);
  EXPECT_FALSE(work_areas.at_end());
  work_areas.skip_records(Value::whole(-10));
  EXPECT_TRUE(work_areas.current_area()->at_beginning);
  // Zero must not clear the beginning set by the skip before it, nor the end further down.
  work_areas.skip_records(Value::whole(0));
  EXPECT_TRUE(work_areas.current_area()->at_beginning);
  EXPECT_EQ(work_areas.record_number(), 1u);
  walk();
  work_areas.skip_records(Value::whole(0));
  EXPECT_TRUE(work_areas.at_end());
  EXPECT_EQ(work_areas.record_number(), 6u);
  // A count that is not a number moves one record.
  work_areas.go_top();
  work_areas.skip_records(Value::text("x"));
  EXPECT_EQ(work_areas.record_number(), 2u);
}

// A backward skip that reaches or passes the first record stops on it; only
// one that would pass it sets the beginning.
TEST_F(Navigation, BackwardSkipsStopOnTheFirstRecord) {
  write_table("tab.dbf", mixed());
  ASSERT_TRUE(open("tab"));
  struct Case {
    std::int64_t by;
    std::uint32_t lands;
    bool at_beginning;
  };
  const Case cases[] = {{-1, 2, false}, {-2, 1, false}, {-3, 1, true}, {-4, 1, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.by);
    // Back to 3 for each case, since the case before leaves the cursor elsewhere and may leave the
    // flag set.
    work_areas.go_to_record(3);
    work_areas.skip_records(Value::whole(c.by));
    EXPECT_EQ(work_areas.record_number(), c.lands);
    EXPECT_EQ(work_areas.current_area()->at_beginning, c.at_beginning);
    EXPECT_FALSE(work_areas.at_end());
  }
}

// A number outside the records, 0 included, puts the cursor after the last
// record as going there does: both flags set, the blank record valid in
// the buffer, the deleted mark of the record left gone with it.
TEST_F(Navigation, GoingOutsideTheRecordsLandsAfterTheLast) {
  write_table("tab.dbf", mixed());
  ASSERT_TRUE(open("tab"));
  // 6 is the place right after the five records, 7 is beyond it, and 0xFFFFFFFF is the largest
  // 32-bit number, where adding 1 would wrap to 0.
  const std::uint32_t numbers[] = {0, 6, 7, 0xFFFFFFFF};
  for (const std::uint32_t number : numbers) {
    SCOPED_TRACE(number);
    work_areas.go_to_record(2);
    // Asking for the mark loads the record, so the false below shows that the buffer was replaced,
    // not that it was never filled.
    ASSERT_TRUE(work_areas.is_deleted());  // the second record, read
    work_areas.go_to_record(number);
    const WorkArea& area = *work_areas.current_area();
    EXPECT_EQ(work_areas.record_number(), 6u);
    EXPECT_TRUE(area.at_beginning);
    EXPECT_TRUE(work_areas.at_end());
    EXPECT_TRUE(area.buffer_valid);
    EXPECT_FALSE(work_areas.is_deleted());
    EXPECT_EQ(field(1).as_text(), std::string(300, ' '));
  }
  // A number inside the records clears the end again.
  work_areas.go_to_record(5);
  EXPECT_EQ(work_areas.record_number(), 5u);
  EXPECT_FALSE(work_areas.at_end());
  EXPECT_TRUE(raised.empty());
}

// A shared table counted empty, then grown by another process: its first
// and its new last record are there to go to, the one after them is not.
TEST_F(Navigation, SharedModeGoesToRecordsAppendedSinceTheCount) {
  TableSpec shape = mixed();
  shape.records.clear();
  const std::string path = write_table("tab.dbf", shape);
  ASSERT_TRUE(open("tab"));
  ASSERT_TRUE(work_areas.at_end());
  // Rewrites the file under the open table, as an appending process would leave it. The last byte
  // has to be the end-of-file byte, since it is dropped before the record is added.
  auto append = [&](const std::string& record) {
    std::string bytes = testing_support::read_file(path);
    bytes.pop_back();  // the end-of-file byte
    testing_support::write_file(path, bytes + record + "\x1A");
  };
  append(mixed().records[0]);
  // The count at the open was 0, so record 1 is found only if the file is measured again.
  work_areas.go_to_record(1);
  EXPECT_EQ(work_areas.record_number(), 1u);
  EXPECT_FALSE(work_areas.at_end());
  EXPECT_EQ(field(1).as_text().substr(0, 9), "EMPRESA 1");
  // The third record of mixed() goes into second place, so its name tells that the new bytes were
  // read; records[1] would be a deleted one.
  append(mixed().records[2]);
  work_areas.go_to_record(2);
  EXPECT_EQ(work_areas.record_number(), 2u);
  EXPECT_FALSE(work_areas.at_end());
  EXPECT_EQ(field(1).as_text().substr(0, 9), "EMPRESA 3");
  work_areas.go_to_record(3);
  EXPECT_EQ(work_areas.record_number(), 3u);
  EXPECT_TRUE(work_areas.at_end());
}

TEST_F(Navigation, FieldValuesOfARecord) {
  write_table("tab.dbf", mixed());
  ASSERT_TRUE(open("tab"));
  Value name = field(1);
  ASSERT_EQ(name.as_text().size(), 300u);  // trailing spaces kept
  EXPECT_EQ(name.as_text().substr(0, 10), "EMPRESA 1 ");
  Value valor = field(2);
  EXPECT_DOUBLE_EQ(valor.as_double(), 1.5);
  // 5 - 2 - 1: the decimals and the point are taken off the field length.
  EXPECT_EQ(valor.width(), 2);
  EXPECT_EQ(valor.decimals(), 2);
  Value qtd = field(3);
  EXPECT_EQ(qtd.as_whole(), -12);
  EXPECT_EQ(qtd.width(), 5);
  EXPECT_EQ(field(4).day_number(), 0);  // 30 February
  EXPECT_TRUE(field(5).as_logical());
  EXPECT_FALSE(work_areas.is_deleted());
  Value v;
  // The table has five fields; asking for a sixth answers false and does not unwind.
  EXPECT_FALSE(work_areas.field_value(6, v));
}

TEST_F(Navigation, BlankValuesAfterTheWalkComeBeforeVariables) {
  write_table("tab.dbf", mixed());
  ASSERT_TRUE(open("tab"));
  variables.declare_public("NOME");
  // Goes to the variable although the open table has a field of that name. Reads get the field
  // until the table is closed, and then find this text unchanged.
  variables.assign_variable("NOME", Value::text("variable"));
  EXPECT_EQ(variables.read_name("nome").as_text().substr(0, 9), "EMPRESA 1");
  walk();
  EXPECT_EQ(variables.read_name("NOME").as_text(), std::string(300, ' '));
  Value valor = variables.read_name("valor");
  // Zero, but still in the width and decimals of the field.
  EXPECT_DOUBLE_EQ(valor.as_double(), 0.0);
  EXPECT_EQ(valor.width(), 2);
  EXPECT_EQ(valor.decimals(), 2);
  EXPECT_EQ(variables.read_name("QTD").width(), 5);
  EXPECT_EQ(variables.read_name("DATA").day_number(), 0);
  EXPECT_FALSE(variables.read_name("ATIVA").as_logical());
  EXPECT_FALSE(work_areas.is_deleted());
  work_areas.close_area();
  EXPECT_EQ(variables.read_name("NOME").as_text(), "variable");
  EXPECT_TRUE(raised.empty());
}

TEST_F(Navigation, HiddenFieldIsADataTypeError) {
  TableSpec shape;
  shape.version = 0x30;
  // The last number of the second field is its flags byte, checked after the open.
  shape.fields = {{"NOME", 'C', 4}, {"_NullFlags", '0', 1, 0, 0x05}};
  shape.records = {record({"ACME", std::string(1, '\0')})};
  write_table("hidden.dbf", shape);
  ASSERT_TRUE(open("hidden"));
  // fields counts from 0 and field_value from 1: index 1 here and number 2 below are the same
  // field.
  EXPECT_EQ(work_areas.current_area()->fields[1].layout.flags, 0x05);
  Value v;
  EXPECT_THROW(work_areas.field_value(2, v), core::QuitUnwind);
  core.call_stack.clear_quit();
  EXPECT_EQ(last_raised().subsystem, "DBFNTX");
  EXPECT_EQ(last_raised().gencode, core::kDataTypeError);
  EXPECT_EQ(last_raised().description, "Data type error");
  EXPECT_EQ(last_raised().subcode, tables::kDataTypeSubcode);
  // The error names the field in capitals, though the descriptor has mixed case.
  EXPECT_EQ(last_raised().operation, "_NULLFLAGS");
  // As a name lookup, a failed read is no field: the variable is next.
  variables.declare_public("_NULLFLAGS");
  EXPECT_THROW(variables.read_name("_NULLFLAGS"), core::QuitUnwind);
  core.call_stack.clear_quit();
}

TEST_F(Navigation, SharedModeFollowsAppendsOfOthers) {
  TableSpec shape = mixed();
  std::string path = write_table("tab.dbf", shape);
  ASSERT_TRUE(open("tab"));
  work_areas.go_top();
  int steps = 0;
  while (!work_areas.at_end()) {
    // The cursor is on record 3 and the file had 5 records at the open. The skips after this have
    // to see the longer file, so the walk takes 5 + 2 = 7 steps.
    if (++steps == 3) {
      // Another process appends two records (over the end-of-file byte).
      std::string bytes = testing_support::read_file(path);
      bytes.pop_back();
      bytes += shape.records[0] + shape.records[2] + "\x1A";
      testing_support::write_file(path, bytes);
    }
    work_areas.skip_records();
  }
  EXPECT_EQ(steps, 7);
}

// On Windows nobody else can open, let alone change, a file that is open
// exclusively: a table can only change under an exclusive open where the
// exclusive share is advisory.
#ifdef _WIN32
#define SKIP_WHERE_EXCLUSIVE_OPENS_ARE_ENFORCED() \
  GTEST_SKIP() << "an exclusively open file cannot be changed by anyone else here"
#else
// Does nothing, but lets the use end in a semicolon on either platform.
#define SKIP_WHERE_EXCLUSIVE_OPENS_ARE_ENFORCED() static_cast<void>(0)
#endif

TEST_F(Navigation, ExclusiveModeKeepsTheCountOfTheOpen) {
  SKIP_WHERE_EXCLUSIVE_OPENS_ARE_ENFORCED();
  TableSpec shape = mixed();
  std::string path = write_table("tab.dbf", shape);
  ASSERT_TRUE(open("tab", false));
  // Makes the file long enough for a sixth record, which a shared table would count.
  testing_support::write_file(path, testing_support::read_file(path) + shape.records[0]);
  EXPECT_EQ(walk(), 5);
  EXPECT_EQ(work_areas.record_count(), 5u);
}

// A header of 32 bytes, five descriptors of 32, the end mark and one record of 320: 513 bytes.
constexpr std::uint64_t kOneRecordTable = 32 + 5 * 32 + 1 + 320;

TEST_F(Navigation, SharedFileShrinkingUnderTheCursor) {
  std::string path = write_table("tab.dbf", mixed());
  ASSERT_TRUE(open("tab"));
  // Moves to record 3 without reading it, so that the read comes after the file is cut.
  work_areas.skip_records(Value::whole(2));
  std::filesystem::resize_file(path, kOneRecordTable);
  // The count follows; the lost record reads as the blank record.
  EXPECT_EQ(work_areas.record_count(), 1u);
  EXPECT_EQ(field(1).as_text(), std::string(300, ' '));
  EXPECT_TRUE(work_areas.at_end());
  EXPECT_TRUE(raised.empty());
}

TEST_F(Navigation, ExclusiveFileShrinkingUnderTheCursor) {
  SKIP_WHERE_EXCLUSIVE_OPENS_ARE_ENFORCED();
  constexpr std::uint64_t kRecord = 320;
  // The third record gone whole, cut in the middle, one byte short.
  const std::uint64_t cuts[] = {kOneRecordTable + 100, kOneRecordTable + kRecord + 100,
                                kOneRecordTable + 2 * kRecord - 1};
  for (const std::uint64_t cut : cuts) {
    SCOPED_TRACE(cut);
    // Written whole again, as the round before cut it.
    std::string path = write_table("tab.dbf", mixed());
    raised.clear();
    ASSERT_TRUE(open("tab", false));
    work_areas.skip_records(Value::whole(2));
    std::filesystem::resize_file(path, cut);
    // The stored count stands and the record cannot be read.
    Value v;
    EXPECT_THROW(work_areas.field_value(1, v), core::QuitUnwind);
    core.call_stack.clear_quit();
    EXPECT_EQ(last_raised().gencode, core::kReadError);
    EXPECT_EQ(last_raised().subcode, tables::kReadSubcode);
    EXPECT_EQ(last_raised().filename, "tab.dbf");
    // Neither retry nor default is offered, which fits the unwinding above.
    EXPECT_EQ(last_raised().flags(), 0u);
    // The bytes of a partial read must not pass for a record.
    EXPECT_FALSE(work_areas.current_area()->buffer_valid);
  }
}

TEST_F(Navigation, NoTableInTheCurrentArea) {
  // A move without a table raises an error and answers false, while the questions below answer as
  // for an empty table.
  EXPECT_FALSE(work_areas.skip_records());
  EXPECT_EQ(last_raised().gencode, core::kWorkareaNotInUse);
  EXPECT_EQ(last_raised().operation, "skip_records");
  EXPECT_TRUE(work_areas.at_end());
  EXPECT_FALSE(work_areas.is_deleted());
  EXPECT_EQ(work_areas.record_count(), 0u);
  EXPECT_TRUE(work_areas.close_area());
  core::Value value;
  EXPECT_FALSE(work_areas.read_field(variables.names().find_or_create("NOME"), value));
}

TEST_F(Navigation, MemoValues) {
  TableSpec shape;
  shape.version = 0xF5;
  shape.fields = {{"OBS", 'M', 10}};
  shape.records = {record({"         8"}), record({"          "}), record({"        99"})};
  write_table("memos.dbf", shape);
  // Blocks are 64 bytes here, so block 8 starts at 512, right behind the header.
  std::string memo = tables_test::memo_header(64, true, 512);
  // A block starts with its type, 1, and the text length, 5, in four bytes each with the highest
  // first. The length of 13 is given because the literal starts with a zero byte, which would end
  // it at once.
  memo += std::string("\0\0\0\1\0\0\0\5hello", 13);
  testing_support::write_file(dir.file("memos.fpt"), memo);
  ASSERT_TRUE(open("memos"));
  EXPECT_EQ(field(1).as_text(), "hello");
  work_areas.skip_records();
  // A blank reference is an empty memo and needs no block.
  EXPECT_EQ(field(1).as_text(), "");
  work_areas.skip_records();
  Value v;
  EXPECT_THROW(work_areas.field_value(1, v), core::QuitUnwind);  // block 99 is not there
  core.call_stack.clear_quit();
  EXPECT_EQ(last_raised().gencode, core::kReadError);
  // The error names the memo file, not the table.
  EXPECT_EQ(last_raised().filename, "memos.fpt");
}

}  // namespace
}  // namespace tables
