/*
 * Opens tables written to a temporary directory and checks what a successful open leaves in the
 * work area and what a failed one reports. An open picks a driver and an area, closes the table
 * already there, checks the alias, header, descriptors and memo file, and takes the record count
 * from the file size. A failure is recorded in raised; open then answers false where the error can
 * be defaulted, or unwinds with QuitUnwind where it cannot, and the area is left empty. The later
 * tests cover several areas at once, sharing with other processes, and files that must stay
 * unchanged.
 */
#include <gtest/gtest.h>

#include <filesystem>

#ifndef _WIN32
#include <unistd.h>
#endif

#include "platform/file.h"
#include "tables/index_driver.h"
#include "tables/table_fixture.h"
#include "support/held_file.h"
#include "core/error_codes.h"
#include "platform/os_error.h"
#include "tables/subsystem_codes.h"

namespace tables {
namespace {

using core::Value;
using tables_test::FieldSpec;
using tables_test::record;
using tables_test::TableSpec;

// Records of 1 + 4 + 20 + 1 = 26 bytes: the deleted mark, the number right-aligned in 4, the name
// filled up to 20, and T. Keep records below 10000: with five digits, 4 - code.size() would wrap
// around to a huge count.
TableSpec companies(int records) {
  TableSpec shape;
  shape.fields = {{"CODIGO", 'N', 4, 0}, {"NOME", 'C', 20}, {"ATIVA", 'L', 1}};
  for (int i = 1; i <= records; ++i) {
    std::string code = std::to_string(i);
    shape.records.push_back(record({std::string(4 - code.size(), ' ') + code,
                                   "EMPRESA " + code + std::string(12 - code.size(), ' '), "T"}));
  }
  return shape;
}

struct OpenTable : tables_test::TableFixture, ::testing::Test {
  const core::RuntimeError& last() { return last_raised(); }
};

TEST_F(OpenTable, OpensTheReportsTableInAreaOneWithTheDefaultDriver) {
  TableSpec shape = companies(3);
  write_table("FIRMAS.DAT", shape);
  // The name differs in case from the file's and is found all the same; data_name below keeps it
  // as asked for.
  ASSERT_TRUE(open("firmas.dat"));
  EXPECT_TRUE(raised.empty());
  EXPECT_EQ(work_areas.current_area_number(), 1);
  WorkArea* area = work_areas.current_area();
  ASSERT_NE(area, nullptr);
  EXPECT_EQ(area->driver.name(), "DBFNTX");
  EXPECT_EQ(work_areas.area_alias(), "FIRMAS");
  EXPECT_EQ(area->data_name, "firmas.dat");
  EXPECT_TRUE(area->shared);
  EXPECT_EQ(area->record_length, 26);
  ASSERT_EQ(area->fields.size(), 3u);
  // Compares the entries themselves: the field and a lookup in small letters have to share one
  // NameEntry.
  EXPECT_EQ(area->fields[1].name_entry, variables.names().find("nome"));
  // Offsets count the deleted mark: 1 + 4 = 5, then 5 + 20 = 25.
  EXPECT_EQ(area->fields[1].offset, 5);
  EXPECT_EQ(area->fields[2].offset, 25);
  EXPECT_EQ(area->memo_type, MemoType::none);
  EXPECT_EQ(work_areas.record_count(), 3u);
  EXPECT_EQ(work_areas.record_number(), 1u);
  EXPECT_FALSE(work_areas.at_end());
  EXPECT_EQ(work_areas.default_driver(), "DBFNTX");
  EXPECT_FALSE(area->buffer_valid);  // opening reads no record
}

TEST_F(OpenTable, DriversRegisterInOrderOnce) {
  EXPECT_EQ(work_areas.drivers().names(),
            (std::vector<std::string>{"DBF", "DBFFPT", "DBFBLOB", "DBFNTX"}));
  // A second registration answers true but adds nothing; a name without a driver answers false.
  EXPECT_TRUE(work_areas.drivers().register_driver("DBF"));
  EXPECT_EQ(work_areas.drivers().names().size(), 4u);
  EXPECT_FALSE(work_areas.drivers().register_driver("DBFCDX"));
}

TEST(DefaultDriver, FirstRegisteredOfThePreferredList) {
  tables_test::TableFixture f;  // registers all; the preferred one wins
  EXPECT_EQ(f.work_areas.default_driver(), "DBFNTX");
  // A registry of the test's own, so that it decides which drivers are registered and when.
  core::Services core;
  variables::NameTable names;
  TableServices services{core, names};
  DriverRegistry registry(services);
  // The empty answer is not kept as the choice: the next call, with drivers registered, still
  // picks one.
  EXPECT_EQ(registry.default_driver(), "");
  registry.register_driver("DBF");
  registry.register_driver("DBFFPT");
  // DBFFPT wins over DBF though it was registered later: the order of preference counts, not that
  // of registration.
  EXPECT_EQ(registry.default_driver(), "DBFFPT");
  registry.register_driver("DBFNTX");
  EXPECT_EQ(registry.default_driver(), "DBFFPT");  // fixed at its first call
  // Naming a driver replaces the choice even after it was fixed.
  EXPECT_TRUE(registry.set_default_driver("DBF"));
  EXPECT_EQ(registry.default_driver(), "DBF");
}

TEST_F(OpenTable, DbfExtensionOnlyForNamesWithoutOne) {
  write_table("clientes.dbf", companies(1));
  ASSERT_TRUE(open("clientes"));
  EXPECT_EQ(work_areas.current_area()->data_name, "clientes.dbf");
  EXPECT_EQ(work_areas.area_alias(), "CLIENTES");

  write_table("firmas.dat", companies(1));
  EXPECT_FALSE(open("firmas"));  // firmas.dbf does not exist
  EXPECT_EQ(last().filename, "firmas.dbf");
  EXPECT_EQ(last().oscode, platform::kFileNotFound);
  EXPECT_EQ(last().subsystem, "DBFNTX");
  EXPECT_EQ(last().gencode, core::kOpenError);
  EXPECT_EQ(last().subcode, tables::kTableOpenSubcode);
  EXPECT_EQ(last().flags(), core::flag_can_retry | core::flag_can_default);
  // clientes was open in this area. The failed open has closed it and leaves the area selected but
  // empty.
  EXPECT_EQ(work_areas.current_area_number(), 1);
  EXPECT_EQ(work_areas.current_area(), nullptr);
  // A missing file is no conflict with another process, so the flag stays off.
  EXPECT_FALSE(work_areas.network_error());
}

TEST_F(OpenTable, OpenErrorRetriedUntilTheFileIsThere) {
  retries = 1;
  // The file appears between the error and the retry, so the second attempt succeeds and a single
  // error is recorded.
  before_retry = [&] { write_table("firmas.dat", companies(2)); };
  EXPECT_TRUE(open("firmas.dat"));
  ASSERT_EQ(raised.size(), 1u);
  EXPECT_EQ(raised[0].oscode, platform::kFileNotFound);
  EXPECT_EQ(work_areas.record_count(), 2u);
}

TEST_F(OpenTable, HeaderCountsThatLieAndTrailingBytes) {
  TableSpec shape = companies(105);
  // The header claims 100 records here and 1000 further down; the count follows the file size both
  // times and is 105.
  shape.claimed_count = 100;
  write_table("lie.dbf", shape);
  ASSERT_TRUE(open("lie.dbf"));
  EXPECT_EQ(work_areas.record_count(), 105u);
  EXPECT_EQ(walk(), 105);

  // No end-of-file byte, and half a record more.
  shape.claimed_count = 1000;
  shape.eof_byte = false;
  // The tail is 1 + 4 + 4 = 9 bytes of a 26-byte record, too few to count as one.
  std::string bytes = tables_test::table_bytes(shape) + record({"   1", "HALF"});
  testing_support::write_file(dir.file("half.dbf"), bytes);
  ASSERT_TRUE(open("half.dbf"));
  EXPECT_EQ(work_areas.record_count(), 105u);
  EXPECT_EQ(walk(), 105);
}

TEST_F(OpenTable, EveryAcceptedVersionByteOpens) {
  struct Case {
    std::uint8_t version;
    std::uint8_t flags;
    const char* memo;  // the memo file it needs, or ""
  };
  // The version byte, for 0x30 and 0x31 together with the table flag 2, decides whether a memo
  // file is needed and which extension it has. The fields have no say in it: companies() has no
  // memo field.
  const Case cases[] = {
      {0x02, 0, ""},     {0x03, 0, ""},     {0x04, 0, ".dbt"}, {0x7B, 0, ".dbt"},
      {0x8B, 0, ".dbt"}, {0x83, 0, ".dbt"}, {0x06, 0, ""},     {0x86, 0, ".dbt"},
      {0x30, 0, ""},     {0x30, 2, ".fpt"}, {0x31, 0, ""},     {0x31, 2, ".fpt"},
      {0xE5, 0, ".smt"}, {0xE6, 0, ".smt"}, {0xF5, 0, ".fpt"}, {0xF6, 0, ".fpt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.version));
    // The flags are part of the name to keep the two cases of 0x30 in different files, v48_0 and
    // v48_2.
    std::string name = "v" + std::to_string(c.version) + "_" + std::to_string(c.flags);
    TableSpec shape = companies(2);
    shape.version = c.version;
    shape.table_flags = c.flags;
    write_table(name + ".dbf", shape);
    std::string memo = c.memo;
    if (!memo.empty())
      testing_support::write_file(dir.file(name + memo),
                                  tables_test::memo_header(64, memo == ".fpt"));
    ASSERT_TRUE(open(name));
    WorkArea* area = work_areas.current_area();
    EXPECT_EQ(area->memo_file.is_open(), !memo.empty());
    // A .dbt has blocks of 512 even though 64 was passed for its header too; .smt and .fpt take
    // the 64.
    EXPECT_EQ(area->memo_block_size, memo.empty() ? 0 : memo == ".dbt" ? 512 : 64);
    EXPECT_EQ(walk(), 2);
  }
  EXPECT_TRUE(raised.empty());
}

TEST_F(OpenTable, DamagedHeadersAreCorruption) {
  struct Case {
    const char* name;
    std::string bytes;
    unsigned flags;
  };
  TableSpec shape = companies(1);
  std::string good = tables_test::table_bytes(shape);
  // Copies the good table with one byte changed. Offset 0 is the version and 8 the low byte of the
  // header length, which is 32 + 3 * 32 + 1 = 129 in the good one.
  auto with = [&](std::size_t at, char byte) {
    std::string b = good;
    b[at] = byte;
    return b;
  };
  TableSpec overflowing;
  // 0x9C40 is 40000, so the record would take 80001 bytes, past the 65535 that 16 bits hold.
  overflowing.fields = {{"A", 'C', 0x40, 0x9C}, {"B", 'C', 0x40, 0x9C}};  // 40000 each
  TableSpec refused = shape;
  refused.fields[1].type = 'X';
  const unsigned both = core::flag_can_retry | core::flag_can_default;
  // The first six fail before the descriptors have been read whole and can be retried; the last
  // three fail in what the descriptors say and offer the default alone. 60 bytes end inside the
  // first descriptor, which runs from 32 to 63, and the six spaces stand over CODIGO at offset 32.
  const Case cases[] = {
      {"version 0x05", with(0, 0x05), both},
      {"version 0x00", with(0, 0x00), both},
      {"short header", good.substr(0, 20), both},
      {"empty file", "", both},
      {"header length below 32", with(8, 10), both},
      {"descriptors cut short", good.substr(0, 60), both},
      {"refused type letter", tables_test::table_bytes(refused), core::flag_can_default},
      {"record length past 16 bits", tables_test::table_bytes(overflowing),
       core::flag_can_default},
      {"empty field name", good.substr(0, 32) + std::string(6, ' ') + good.substr(38),
       core::flag_can_default},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing_support::write_file(dir.file("bad.dbf"), c.bytes);
    // Cleared so that the count of errors below covers this case alone.
    raised.clear();
    EXPECT_FALSE(open("bad"));
    ASSERT_EQ(raised.size(), 1u);
    EXPECT_EQ(last().subsystem, "DBFNTX");
    EXPECT_EQ(last().gencode, core::kCorruption);
    EXPECT_EQ(last().description, "Corruption detected");
    EXPECT_EQ(last().subcode, tables::kCorruptionSubcode);
    EXPECT_EQ(last().filename, "bad.dbf");
    EXPECT_EQ(last().flags(), c.flags);
    // The refused table must not stay in the area.
    EXPECT_EQ(work_areas.current_area(), nullptr);
  }
}

// A record of 65,535 bytes is the longest a 16-bit length holds; one byte
// more is corruption (DamagedHeadersAreCorruption).
TEST_F(OpenTable, ARecordOfSixteenBitsLengthOpens) {
  TableSpec longest;
  longest.fields = {{"A", 'C', 0x40, 0x9C}, {"B", 'C', 0xBE, 0x63}};  // 40000 + 25534
  // Put together by hand; the leading space is the mark of a record that is not deleted.
  longest.records = {" " + std::string(40000, 'a') + std::string(25534, 'b')};
  write_table("long.dbf", longest);
  ASSERT_TRUE(open("long"));
  EXPECT_EQ(work_areas.current_area()->record_length, 65535);
  Value value;
  ASSERT_TRUE(work_areas.field_value(2, value));
  EXPECT_EQ(value.as_text(), std::string(25534, 'b'));

  // The second field is 25535 long now: 1 + 40000 + 25535 = 65536.
  longest.fields[1].length = 0xBF;
  write_table("longer.dbf", longest);
  EXPECT_FALSE(open("longer"));
  ASSERT_EQ(raised.size(), 1u);
  EXPECT_EQ(last().gencode, core::kCorruption);
}

TEST_F(OpenTable, DescriptorListEndedEarly) {
  TableSpec shape = companies(2);
  shape.header_length = 32 + 4 * 32 + 1;  // room for four, the mark after three
  // Leaves two fields and an end mark at offset 96. The 64 filler bytes inserted below then reach
  // from 97 to the header length, 161.
  shape.fields.pop_back();
  std::string bytes = tables_test::table_bytes(shape);
  // Records start at the header length: pad the gap after the end mark.
  bytes.insert(32 + 2 * 32 + 1, std::string(2 * 32, 'x'));
  testing_support::write_file(dir.file("t.dbf"), bytes);
  ASSERT_TRUE(open("t"));
  EXPECT_EQ(work_areas.current_area()->fields.size(), 2u);
  // 1 + 4 + 20, from the two descriptors before the mark; the filler adds nothing.
  EXPECT_EQ(work_areas.current_area()->record_length, 25);
}

TEST_F(OpenTable, MemoFileMissingOrWithoutType) {
  TableSpec shape = companies(1);
  // This version needs a .dbt, and none is written.
  shape.version = 0x83;
  write_table("m.dbf", shape);
  EXPECT_FALSE(open("m"));
  EXPECT_EQ(last().gencode, core::kOpenError);
  EXPECT_EQ(last().subcode, tables::kMemoOpenSubcode);
  EXPECT_EQ(last().oscode, platform::kFileNotFound);
  EXPECT_EQ(last().filename, "m.dbt");
  EXPECT_EQ(last().flags(), core::flag_can_retry | core::flag_can_default);
  EXPECT_EQ(work_areas.current_area(), nullptr);

  // A memo field in a table whose version byte names no memo type: no
  // memo file is looked for, and nothing may be answered but quitting.
  shape.version = 0x03;
  shape.fields.push_back({"OBS", 'M', 10});
  shape.records = {record({"   1", std::string(20, ' '), "T", "         1"})};
  write_table("n.dbf", shape);
  // The .dbt is there this time, to show that the error is not about a missing file.
  testing_support::write_file(dir.file("n.dbt"), std::string(1024, '\0'));
  EXPECT_THROW(open("n"), core::QuitUnwind);
  core.call_stack.clear_quit();
  EXPECT_EQ(last().gencode, core::kOpenError);
  EXPECT_EQ(last().subcode, tables::kMemoTypeMissingSubcode);
  // The name as asked for, without an extension, unlike m.dbt above.
  EXPECT_EQ(last().filename, "n");
  // Flags of 0 offer neither retry nor default, which is why the open unwinds instead of answering
  // false.
  EXPECT_EQ(last().flags(), 0u);
  EXPECT_EQ(work_areas.current_area(), nullptr);
  EXPECT_EQ(work_areas.current_area_number(), 1);
}

TEST_F(OpenTable, MemoBlockSizeZeroIsCorruption) {
  TableSpec shape = companies(1);
  shape.version = 0xF5;
  write_table("z.dbf", shape);
  // The block size written is 0, which would put every block number at the start of the file.
  testing_support::write_file(dir.file("z.fpt"), tables_test::memo_header(0, true, 1024));
  EXPECT_THROW(open("z"), core::QuitUnwind);
  core.call_stack.clear_quit();
  EXPECT_EQ(last().gencode, core::kCorruption);
  EXPECT_EQ(last().filename, "z.fpt");
  EXPECT_EQ(last().flags(), 0u);
  EXPECT_EQ(work_areas.current_area(), nullptr);
  // The area is free again: the next open can have it.
  write_table("ok.dbf", companies(1));
  EXPECT_TRUE(open("ok"));
}

TEST_F(OpenTable, AliasRules) {
  write_table("1abc.dbf", companies(1));
  // The alias is made from the file name in capitals, and a digit cannot start one.
  EXPECT_FALSE(open("1abc"));
  EXPECT_EQ(last().subsystem, "DBCMD");
  EXPECT_EQ(last().gencode, core::kIllegalAlias);
  EXPECT_EQ(last().subcode, tables::kIllegalAliasSubcode);
  EXPECT_EQ(last().operation, "1ABC");
  EXPECT_EQ(last().flags(), core::flag_can_default);

  write_table("a.dbf", companies(1));
  EXPECT_FALSE(open("a"));
  EXPECT_EQ(last().gencode, core::kAliasInUse);
  EXPECT_EQ(last().subcode, tables::kAliasInUseSubcode);
  EXPECT_EQ(last().operation, "A");

  write_table("loja.dbf", companies(1));
  ASSERT_TRUE(open("loja"));
  // The name entry carries the number of the area that uses it as alias, and goes back to 0 when
  // that area is closed.
  EXPECT_EQ(variables.names().find("LOJA")->area, 1);
  TableToOpen loja("loja");
  loja.new_area = true;
  loja.shared = true;
  // Same file, area choice and sharing as loja; the alias alone differs, and that decides whether
  // the open succeeds.
  TableToOpen outra = loja;
  outra.alias = "outra";
  EXPECT_TRUE(work_areas.open_table(outra));
  // The second open of the same file in shared mode gets a new area and
  // its own alias.
  EXPECT_EQ(work_areas.current_area_number(), 2);
  EXPECT_EQ(work_areas.area_alias(), "OUTRA");
  // Area 1 still holds LOJA, so a second table of that alias is refused even in a new area.
  EXPECT_FALSE(work_areas.open_table(loja));
  EXPECT_EQ(last().gencode, core::kAliasInUse);
  EXPECT_EQ(last().operation, "LOJA");
  // The alias belongs to area 1, so that is the one to close before it can be free.
  work_areas.select_area(1);
  work_areas.close_area();
  EXPECT_EQ(variables.names().find("LOJA")->area, 0);
}

// The one-letter aliases of the areas (A to K) and of the memory
// variables (M) are taken; the letters around them are not. An alias from
// the file name keeps its first 32 characters.
TEST_F(OpenTable, ReservedLettersAndTheLongestAlias) {
  struct Case {
    const char* name;
    bool opens;
  };
  const Case cases[] = {{"k", false}, {"l", true}, {"m", false}, {"n", true}, {"_", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    write_table(std::string(c.name) + ".dbf", companies(1));
    raised.clear();
    EXPECT_EQ(open(c.name), c.opens);
    if (!c.opens) {
      EXPECT_EQ(last().gencode, core::kAliasInUse);
    }
    // Also run after a refused open, where there is no table to close.
    work_areas.close_area();
  }
  // 36 characters; the alias ends after the 26 letters and 6 of the digits.
  const std::string name = "abcdefghijklmnopqrstuvwxyz0123456789";
  write_table(name + ".dbf", companies(1));
  ASSERT_TRUE(open(name));
  EXPECT_EQ(work_areas.area_alias(), "ABCDEFGHIJKLMNOPQRSTUVWXYZ012345");
}

TEST_F(OpenTable, AreasAndSelection) {
  write_table("t1.dbf", companies(1));
  write_table("t2.dbf", companies(2));
  write_table("t3.dbf", companies(3));
  ASSERT_TRUE(open("t1"));
  TableToOpen t2("t2");
  t2.new_area = true;
  // A driver is found by its name in small letters too.
  t2.driver = "dbf";
  ASSERT_TRUE(work_areas.open_table(t2));
  EXPECT_EQ(work_areas.current_area_number(), 2);
  EXPECT_EQ(work_areas.current_area()->driver.name(), "DBF");
  EXPECT_EQ(work_areas.current_area()->shared, false);  // EXCLUSIVE is on
  work_areas.select_area(1);
  // Changing the selection leaves both tables open, and the questions answer for the selected one:
  // 1 record here, not the 2 of t2.
  EXPECT_EQ(work_areas.area_alias(), "T1");
  EXPECT_EQ(work_areas.record_count(), 1u);
  // Opening into the current area closes its table first.
  ASSERT_TRUE(open("t3"));
  EXPECT_EQ(work_areas.current_area_number(), 1);
  EXPECT_EQ(work_areas.area_alias(), "T3");
  // The highest area can be selected, none above it.
  work_areas.select_area(65535);
  EXPECT_EQ(work_areas.current_area_number(), 65535);
  work_areas.select_area(65536);
  EXPECT_EQ(work_areas.current_area_number(), 0);
  work_areas.select_area(1);
  // Cut to 16 bits, 70000 would be area 4464; it has to give 0, as 65536 does. Area 1 is selected
  // in between so that the 0 comes from this call.
  work_areas.select_area(70000);
  EXPECT_EQ(work_areas.current_area_number(), 0);
  // With no area selected these answer empty or 0 and need no table.
  EXPECT_EQ(work_areas.area_alias(), "");
  EXPECT_EQ(work_areas.record_number(), 0u);
  EXPECT_EQ(work_areas.filter_text(), "");
  EXPECT_EQ(work_areas.relation_text(), "");
  EXPECT_EQ(work_areas.index_order(), 0);
  EXPECT_EQ(work_areas.index_key(), "");
  work_areas.select_area(3);  // empty
  // The alias T1 is free again since t3 took over its area, so the same file can open here.
  EXPECT_TRUE(open("t1"));
  EXPECT_EQ(work_areas.current_area_number(), 3);
  work_areas.close_all_tables();
  // Closing all tables also goes back to area 1, from area 3 here.
  EXPECT_EQ(work_areas.current_area_number(), 1);
  EXPECT_EQ(work_areas.current_area(), nullptr);
}

// Every open table's fields are counted on their names; a name is read as
// the field of the current area only, and as the variable everywhere else.
TEST_F(OpenTable, FieldsAreCountedOnTheirNamesWhileTheirTableIsOpen) {
  write_table("t1.dbf", companies(1));
  write_table("t2.dbf", companies(2));
  TableSpec other;
  other.fields = {{"OUTRO", 'C', 3}};
  write_table("other.dbf", other);
  variables.declare_public("CODIGO");
  variables.assign_variable("CODIGO", Value::text("variable"));
  // Held across opens and closes, so the entry has to stay where it is while tables come and go.
  const variables::NameEntry& codigo = *variables.names().find("CODIGO");
  auto read_codigo = [&] {
    // The field is a number and the variable a text; both come out as a string, so that one
    // comparison shows which was read.
    Value v = variables.read_name(codigo);
    return v.is_text() ? v.as_text() : std::to_string(v.as_truncated());
  };
  ASSERT_TRUE(open("t1"));
  TableToOpen t2("t2");
  t2.new_area = true;
  t2.shared = true;
  ASSERT_TRUE(work_areas.open_table(t2));
  EXPECT_EQ(codigo.field_ties, 2u);
  // CODIGO is 2 in this record and 1 in that of t1, which tells the two tables apart.
  work_areas.go_to_record(2);
  EXPECT_EQ(read_codigo(), "2");
  work_areas.select_area(1);
  EXPECT_EQ(read_codigo(), "1");
  work_areas.select_area(3);  // no table here
  EXPECT_EQ(read_codigo(), "variable");
  work_areas.select_area(1);
  ASSERT_TRUE(open("other"));  // closes t1 first; no field of that name
  // t1 has given up its tie and t2 still holds one, though the field is not visible from this
  // area.
  EXPECT_EQ(codigo.field_ties, 1u);
  EXPECT_EQ(read_codigo(), "variable");
  work_areas.select_area(2);
  EXPECT_EQ(read_codigo(), "2");
  work_areas.close_area();
  EXPECT_EQ(codigo.field_ties, 0u);
  ASSERT_TRUE(open("t1"));
  work_areas.close_all_tables();
  // Closing all tables has to release the ties as closing a single area does.
  EXPECT_EQ(codigo.field_ties, 0u);
  EXPECT_EQ(read_codigo(), "variable");
  EXPECT_TRUE(raised.empty());
}

TEST_F(OpenTable, ArgumentErrorsOfTheOpen) {
  write_table("t.dbf", companies(1));
  // A driver of no known name, with no area selected and with a free one.
  for (const int selected : {0, 2}) {
    SCOPED_TRACE(selected);
    work_areas.select_area(selected);
    // Unlike a file that cannot be opened, a wrong argument does not answer false but unwinds.
    EXPECT_THROW(
        work_areas.open_table(Value::logical(false), Value::text("NODRIVER"), Value::text("t"),
                              Value(), Value(), Value(), Value(), Value()),
        core::QuitUnwind);
    core.call_stack.clear_quit();
    EXPECT_EQ(last().subsystem, "DBCMD");
    EXPECT_EQ(last().gencode, core::kArgumentError);
    EXPECT_EQ(last().subcode, tables::kNoAreaForTableSubcode);
    EXPECT_EQ(last().operation, "open_table");
    EXPECT_EQ(work_areas.current_area(), nullptr);
  }
  // The driver is left out as well, but the default one serves for it; the missing file name is
  // what fails.
  EXPECT_THROW(work_areas.open_table(Value::logical(false), Value(), Value(), Value(), Value(),
                                     Value(), Value(), Value()),
               core::QuitUnwind);
  core.call_stack.clear_quit();
  EXPECT_EQ(last().subcode, tables::kNoFileNameSubcode);
  EXPECT_EQ(work_areas.current_area(), nullptr);
}

// Another process holds the table exclusively: the shared open fails with
// the sharing violation, quietly, and the next go_top finds no table.
TEST_F(OpenTable, ExclusiveLockOfAnotherProcess) {
  std::string path = write_table("firmas.dat", companies(2));
  {
    // Holds the file until the end of this block; the last open of the test needs it released.
    testing_support::HeldElsewhere holder(path);
    ASSERT_TRUE(holder.held());
    EXPECT_FALSE(open("firmas.dat"));
  }
  ASSERT_EQ(raised.size(), 1u);
  EXPECT_EQ(last().gencode, core::kOpenError);
  EXPECT_EQ(last().oscode, platform::kSharingViolation);
  // Set for the sharing violation, where a missing file leaves it off.
  EXPECT_TRUE(work_areas.network_error());
  EXPECT_EQ(work_areas.current_area_number(), 1);
  // The failed open left area 1 without a table, so go_top raises an error of its own. at_end then
  // answers true, which ends a loop over the records before its first step.
  EXPECT_FALSE(work_areas.go_top());
  EXPECT_EQ(last().subsystem, "DBCMD");
  EXPECT_EQ(last().gencode, core::kWorkareaNotInUse);
  EXPECT_EQ(last().subcode, tables::kNoTableSubcode);
  EXPECT_EQ(last().operation, "go_top");
  EXPECT_EQ(last().flags(), core::flag_can_default);
  EXPECT_TRUE(work_areas.at_end());
  EXPECT_EQ(walk(), 0);
  // The next open clears the flag.
  EXPECT_TRUE(open("firmas.dat"));
  EXPECT_FALSE(work_areas.network_error());
}

TEST_F(OpenTable, ReadOnlyFileOpenedForWritingFailsQuietly) {
#ifdef _WIN32
  GTEST_SKIP() << "Wine lets the file's owner write it; the platform tests check the code";
#else
  if (::geteuid() == 0) GTEST_SKIP() << "root may write anything";
#endif
  std::string path = write_table("firmas.dat", companies(2));
  // The open asks for writing, as the next test's name says too. The refusal comes back with the
  // same code as a table held by another process, and sets the same flag.
  std::filesystem::permissions(path, std::filesystem::perms::owner_read);
  EXPECT_FALSE(open("firmas.dat"));
  EXPECT_EQ(last().oscode, platform::kSharingViolation);
  EXPECT_TRUE(work_areas.network_error());
}

// Work areas that open every table for reading only read the same file,
// and again after starting afresh.
TEST_F(OpenTable, ReadingOnlyOpensAReadOnlyFileAsAskedForWriting) {
  std::string path = write_table("firmas.dat", companies(2));
  work_areas.open_tables_for_reading_only();
  // The second round shows that the choice outlives start_afresh. The file can still be written at
  // this point, so read_only comes from the choice and not from the file's mode.
  for (int run = 0; run < 2; ++run) {
    ASSERT_TRUE(open("firmas.dat")) << run;
    EXPECT_TRUE(work_areas.current_area()->read_only);
    EXPECT_EQ(walk(), 2);
    start_afresh();
  }
#ifndef _WIN32
  if (::geteuid() == 0) return;  // root may write anything: the file's mode tells nothing
#endif
  // The same mode that makes the open fail in the test above.
  std::filesystem::permissions(path, std::filesystem::perms::owner_read);
  ASSERT_TRUE(open("firmas.dat"));
  EXPECT_EQ(walk(), 2);
  EXPECT_TRUE(raised.empty());
}

TEST_F(OpenTable, FilesUnchangedAfterOpenWalkAndClose) {
  TableSpec shape = companies(3);
  shape.version = 0xF5;
  shape.fields.push_back({"OBS", 'M', 10});
  // Ten blanks for the new field, an empty memo reference; without them the records would be
  // shorter than the descriptors say.
  for (std::string& r : shape.records) r += "          ";
  std::string table = write_table("firmas.dat", shape);
  std::string memo = dir.file("firmas.fpt");
  testing_support::write_file(memo, tables_test::memo_header(64, true, 512));
  std::string table_bytes = testing_support::read_file(table);
  std::string memo_bytes = testing_support::read_file(memo);
  // Taken before the open, so that a write which leaves the bytes the same would still show.
  auto table_time = testing_support::modification_time(table);
  auto memo_time = testing_support::modification_time(memo);

  ASSERT_TRUE(open("firmas.dat"));
  EXPECT_EQ(walk(), 3);
  Value obs;
  // Reading the fourth field takes in the memo side too, with the .fpt open.
  EXPECT_TRUE(work_areas.field_value(4, obs));
  // Closed before comparing, so that anything written on closing would be seen.
  work_areas.close_all_tables();

  EXPECT_EQ(testing_support::read_file(table), table_bytes);
  EXPECT_EQ(testing_support::read_file(memo), memo_bytes);
  EXPECT_TRUE(testing_support::same_time(testing_support::modification_time(table), table_time));
  EXPECT_TRUE(testing_support::same_time(testing_support::modification_time(memo), memo_time));
}

}  // namespace
}  // namespace tables
