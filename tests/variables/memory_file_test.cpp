/*
 * Checks saving variables to a memory file and restoring them, through the variable store, the
 * settings and the file system. The fixture gives each test its own directory and services, and
 * wraps each library call in an activation as a running program would. Restored names become
 * privates of the calling activation unless a variable is already visible, so tests look at them
 * before MAIN ends. File and argument errors arrive in `s.raised` and are answered by `s.answer`,
 * whereas damaged contents or a bad mask end the process and are tested in a child.
 */
#include "variables/memory_file.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "core/change_setting.h"
#include "core/error_codes.h"
#include "memory_file_bytes.h"
#include "platform/file.h"
#include "platform/file_names.h"
#include "platform/os_error.h"
#include "store_fixture.h"
#include "support/held_file.h"
#ifndef _WIN32
#include "support/file_size_limit.h"
#endif
#include "support/test_support.h"
#include "variables/subsystem_codes.h"

namespace variables {
namespace {

using core::Value;
using core::ValueKind;
using testing_support::TempDir;
using testing_support::write_file;

// Fresh services in a temporary current directory; every service call runs
// as a routine of its own, as the report makes it.
struct MemoryFileTest : ::testing::Test {
  // The order of these members matters: the working directory needs the path of `dir`, and
  // destruction runs backwards, so the services go first and the directory last.
  TempDir dir;
  testing_support::ScopedCwd cwd{dir.path()};
  StoreServices s;

  // Arguments left out are passed on as nil. The activation has to carry this routine name,
  // because a raised error reports it as its procname.
  Value restore(const Value& name, const Value& additive, const Value& long_names = {},
                const Value& mask = {}, const Value& include = {}) {
    return core::call_routine(s.core.call_stack, "restore_memory_file", core::kRuntimeModule, [&] {
      return restore_memory_file(s.core, s.variables, name, additive, long_names, mask, include);
    });
  }
  void save(const Value& name, const Value& mask, const Value& include,
            const Value& long_names = {}) {
    core::call_routine(s.core.call_stack, "save_memory_file", core::kRuntimeModule, [&] {
      save_memory_file(s.core, s.variables, name, mask, include, long_names);
    });
  }
  // Runs `body` as MAIN, the activation the restored privates belong to.
  template <class Body>
  void in_main(Body body) {
    core::call_routine(s.core.call_stack, "MAIN", "quillmark", body);
  }
  bool exists(const char* name) {
    // An entry stays in the name table after its variable is released, so finding the name is not
    // enough; its handle must be set too.
    NameEntry* e = s.variables.names().find(name);
    return e != nullptr && e->variable != kNoHandle;
  }
  Value read(const char* name) { return s.variables.read_variable(name); }
};

TEST_F(MemoryFileTest, RestoredPrivatesLiveUntilTheCallerEnds) {
  write_file("CONTROLE.OVL", text_record("NUMEMP", "12") + text_record("NO_HD", "x") + kEnd);
  in_main([&] {
    // The call returns the value of the last record read, here that of NO_HD.
    Value last = restore(Value::text("CONTROLE.OVL"), Value::logical(true), Value::logical(false));
    EXPECT_EQ(last, Value::text("x"));
    EXPECT_EQ(read("NUMEMP"), Value::text("12"));
    EXPECT_EQ(s.variables.private_count(), 2u);
  });
  // The privates were handed to MAIN, so they go when MAIN ends and not when the restore routine
  // does.
  EXPECT_FALSE(exists("NUMEMP"));
  EXPECT_FALSE(exists("NO_HD"));
  EXPECT_TRUE(s.raised.empty());
}

TEST_F(MemoryFileTest, NamesAreNormalisedAndTheLastRecordOfANameWins) {
  // Four records make two variables, because case and trailing spaces do not tell names apart;
  // each later record assigns the variable the earlier one made.
  write_file("C.MEM", text_record("numemp", "a") + text_record("NUMEMP    ", "b") +
                          text_record("no_hd", "1") + text_record("NO_HD", "2") + kEnd);
  in_main([&] {
    restore(Value::text("C"), Value::logical(true));  // ".mem" is added
    EXPECT_EQ(read("NUMEMP"), Value::text("b"));
    EXPECT_EQ(read("NO_HD"), Value::text("2"));
    EXPECT_EQ(s.variables.private_count(), 2u);
  });
}

TEST_F(MemoryFileTest, EmptyFilesRestoreNothing) {
  write_file("EMPTY.MEM", "");
  write_file("END.MEM", kEnd);
  in_main([&] {
    // No record was read, so there is no last value and nil comes back; false is the answer to a
    // failed open.
    EXPECT_TRUE(restore(Value::text("EMPTY"), Value::logical(true)).is_nil());
    EXPECT_TRUE(restore(Value::text("END"), Value::logical(true)).is_nil());
    EXPECT_EQ(s.variables.private_count(), 0u);
  });
}

TEST_F(MemoryFileTest, AnExistingPublicStaysPublicAndTakesTheValue) {
  s.variables.declare_public("NUMEMP");
  write_file("CONTROLE.OVL", text_record("NUMEMP", "12") + kEnd);
  in_main([&] { restore(Value::text("CONTROLE.OVL"), Value::logical(true)); });
  // Read after MAIN has ended: a private made by the restore would be gone by now, so the value
  // must have gone into the public.
  EXPECT_EQ(read("NUMEMP"), Value::text("12"));
}

TEST_F(MemoryFileTest, MaskAndIncludeChooseTheRecords) {
  write_file("CONTROLE.OVL", text_record("NUMEMP", "1") + text_record("NO_HD", "2") +
                                 text_record("NO_US1", "3") + kEnd);
  in_main([&] {
    // With include false the mask names the records to leave out, so NO* keeps only NUMEMP.
    Value last = restore(Value::text("CONTROLE.OVL"), Value::logical(true), Value(),
                         Value::text("NO*"), Value::logical(false));
    EXPECT_EQ(last, Value::text("3"));  // the last record read, selected or not
    EXPECT_TRUE(exists("NUMEMP"));
    EXPECT_FALSE(exists("NO_HD"));
    EXPECT_FALSE(exists("NO_US1"));
  });
}

TEST_F(MemoryFileTest, LongNamesLayout) {
  // 63 characters is the longest name the variable table keeps, so this one passes through the
  // long layout without being cut.
  std::string name(63, 'L');
  write_file("LONG.MEM", text_record(name, "v", kLongLayout) + kEnd);
  in_main([&] {
    restore(Value::text("LONG"), Value::logical(true), Value::logical(true));
    EXPECT_EQ(read(name.c_str()), Value::text("v"));
  });
}

TEST_F(MemoryFileTest, NotAdditiveReleasesFirstEvenWhenTheOpenFails) {
  s.variables.declare_public("GETLIST");
  s.variables.declare_public("OLD");
  in_main([&] {
    // MINE is a private of MAIN, to show that the release reaches the caller's privates as well as
    // the publics.
    s.variables.assign_variable("MINE", Value::whole(1));
    // The fixture's handler answers false by default, which takes the default offered by the
    // error: the call returns false and the program goes on.
    Value result = restore(Value::text("MISSING"), Value::logical(false));
    EXPECT_EQ(result, Value::logical(false));
  });
  EXPECT_FALSE(exists("OLD"));
  EXPECT_FALSE(exists("MINE"));
  EXPECT_TRUE(exists("GETLIST"));
  ASSERT_EQ(s.raised.size(), 1u);
  const core::RuntimeError& e = s.raised[0];
  EXPECT_EQ(e.subsystem, "BASE");
  EXPECT_EQ(e.gencode, core::kOpenError);
  EXPECT_EQ(e.subcode, variables::kRestoreOpenSubcode);
  EXPECT_EQ(e.description, "Open error");
  // The operation shows the name with its extension added, while the argument below keeps it as
  // the caller gave it.
  EXPECT_EQ(e.operation, "MISSING.mem");
  EXPECT_EQ(e.oscode, platform::kFileNotFound);
  EXPECT_EQ(e.flags(), unsigned{core::flag_can_retry | core::flag_can_default});
  EXPECT_TRUE(e.filename.empty());
  // Only the two arguments given are listed; the three left nil at the end are not.
  ASSERT_EQ(e.args.size(), 2u);
  EXPECT_EQ(e.args[0], Value::text("MISSING"));
  EXPECT_EQ(e.args[1], Value::logical(false));
  EXPECT_EQ(e.procname, "restore_memory_file");
}

// A C++ caller's typed request takes the same road: its fields pick the
// layout and the records, and an error's arguments are made from them.
TEST_F(MemoryFileTest, TypedRequestsReadAndFailAsTheLibraryCallDoes) {
  std::string name(63, 'L');
  write_file("LONG.MEM", text_record(name, "v", kLongLayout) +
                             text_record("NO_HD", "2", kLongLayout) + kEnd);
  RestoreRequest request("LONG");
  request.additive = true;
  request.long_names = true;
  request.mask = "NO*";
  request.include = false;
  RestoreRequest missing("MISSING");
  missing.additive = true;
  in_main([&] {
    Value last =
        core::call_routine(s.core.call_stack, "restore_memory_file", core::kRuntimeModule,
                           [&] { return restore_memory_file(s.core, s.variables, request); });
    // The mask leaves NO_HD out, yet its value is returned, as it was the last record read.
    EXPECT_EQ(last, Value::text("2"));
    EXPECT_EQ(read(name.c_str()), Value::text("v"));
    EXPECT_FALSE(exists("NO_HD"));
    EXPECT_EQ(restore_memory_file(s.core, s.variables, missing), Value::logical(false));
  });
  ASSERT_EQ(s.raised.size(), 1u);
  EXPECT_EQ(s.raised[0].operation, "MISSING.mem");
  // The long_names, mask and include fields of this request were left alone, so the arguments stop
  // after the first two, as they do for a library call.
  EXPECT_EQ(s.raised[0].args, (core::ValueList{Value::text("MISSING"), Value::logical(true)}));
}

TEST_F(MemoryFileTest, RetryOpensAgain) {
  // The handler creates the file before answering true, so the second attempt finds it. The name
  // looked for is LATE.mem, so the lookup must match LATE.MEM without regard to case.
  s.answer = [&](core::RuntimeError&) {
    write_file("LATE.MEM", text_record("NUMEMP", "12"));
    return Value::logical(true);
  };
  in_main(
      [&] { EXPECT_EQ(restore(Value::text("LATE"), Value::logical(true)), Value::text("12")); });
  // A second error would mean that the retry failed as well.
  EXPECT_EQ(s.raised.size(), 1u);
}

TEST_F(MemoryFileTest, DefaultDirectoryIsTheOnlyPlaceLookedInWhenSet) {
  std::filesystem::create_directory("data");
  std::filesystem::create_directory("other");
  write_file("other/CONTROLE.OVL", text_record("NUMEMP", "path") + kEnd);
  // The path is a list separated by semicolons; a directory that does not exist is passed over and
  // the search goes on to the next.
  core::change_setting(s.core, core::setting::path,
                       Value::text("nowhere;other"));
  in_main([&] {
    EXPECT_EQ(restore(Value::text("CONTROLE.OVL"), Value::logical(true)), Value::text("path"));
  });
  EXPECT_TRUE(s.raised.empty());
  // The path setting still leads to the file, so the failure that follows shows that a default
  // directory replaces the search instead of coming before it.
  core::change_setting(s.core, core::setting::default_dir,
                       Value::text("data"));
  in_main([&] {
    EXPECT_EQ(restore(Value::text("CONTROLE.OVL"), Value::logical(true)), Value::logical(false));
  });
  ASSERT_EQ(s.raised.size(), 1u);
  EXPECT_EQ(s.raised[0].operation,
            std::string("data") + platform::kNativeSeparator + "CONTROLE.OVL");
}

TEST_F(MemoryFileTest, TheReaderLeavesItsFileUntouched) {
  const std::string bytes = text_record("NUMEMP", "12") + number_record("N", 1.5, 4, 1) + kEnd;
  write_file("CONTROLE.OVL", bytes);
  auto before = testing_support::modification_time("CONTROLE.OVL");
  // The name is given in lower case, so this also covers finding a file whose case differs.
  in_main([&] { restore(Value::text("controle.ovl"), Value::logical(true)); });
  EXPECT_EQ(testing_support::read_file("CONTROLE.OVL"), bytes);
  EXPECT_TRUE(
      testing_support::same_time(before, testing_support::modification_time("CONTROLE.OVL")));
}

TEST_F(MemoryFileTest, AFileHeldByAnotherProcessIsASharingViolation) {
  write_file("CONTROLE.OVL", text_record("NUMEMP", "12") + kEnd);
  {
    // The inner block ends the hold before the results are checked.
    testing_support::HeldElsewhere holder("CONTROLE.OVL");
    // If the file could not be held, the restore would succeed and the test would say nothing
    // about sharing.
    ASSERT_TRUE(holder.held());
    in_main([&] {
      EXPECT_EQ(restore(Value::text("CONTROLE.OVL"), Value::logical(true)),
                Value::logical(false));
    });
  }
  ASSERT_EQ(s.raised.size(), 1u);
  EXPECT_EQ(s.raised[0].oscode, platform::kSharingViolation);
}

TEST_F(MemoryFileTest, ArgumentsOfAnotherKindAreRefused) {
  // Asking to quit makes the raised error unwind, so each refused call ends in QuitUnwind instead
  // of returning to the test.
  s.answer = [&](core::RuntimeError&) {
    s.core.call_stack.request_quit();
    return Value();
  };
  s.variables.declare_public("OLD");
  EXPECT_THROW(restore(Value::whole(1), Value::logical(false)), core::QuitUnwind);
  // The first quit request would otherwise still be pending, and the second call could end because
  // of it and not because of its own arguments.
  s.core.call_stack.clear_quit();
  EXPECT_THROW(save(Value::text("OUT"), Value(), Value::logical(true)), core::QuitUnwind);
  ASSERT_EQ(s.raised.size(), 2u);
  EXPECT_EQ(s.raised[0].gencode, core::kArgumentError);
  EXPECT_EQ(s.raised[0].subcode, variables::kRestoreArgumentSubcode);
  EXPECT_EQ(s.raised[0].args.size(), 2u);
  EXPECT_EQ(s.raised[1].subcode, variables::kSaveArgumentSubcode);
  EXPECT_EQ(s.raised[1].args.size(), 3u);
  // The restore asked for a release first, so OLD survives only if the arguments are checked
  // before anything is let go.
  EXPECT_TRUE(exists("OLD"));  // nothing was released
  EXPECT_FALSE(std::filesystem::exists("OUT.mem"));
}

TEST_F(MemoryFileTest, SavedBytesFollowTheLayout) {
  s.variables.declare_public("NUMEMP");
  s.variables.assign_variable("NUMEMP", Value::text("12"));
  s.variables.declare_public("N");
  s.variables.assign_variable("N", Value::decimal(12.5, 2, 1));
  save(Value::text("OUT"), Value::text("*"), Value::logical(true));
  // Variables are written in name order, so N comes before NUMEMP although it was declared later.
  // The length byte of N is its width, the point and its decimals: 2 + 1 + 1 = 4.
  std::string expected = number_record("N", 12.5, 4, 1) + text_record("NUMEMP", "12") + kEnd;
  EXPECT_EQ(testing_support::read_file("OUT.mem"), expected);
}

TEST_F(MemoryFileTest, SaveThenRestoreKeepsKindsWidthsAndDecimals) {
  // The first text holds a zero byte in its middle, which must not end it. The 32766 characters of
  // LONGEST are the most that are saved; with the closing byte they store 32767.
  const std::pair<const char*, Value> variables[] = {
      {"TXT", Value::text(std::string("a\0b\xA0", 4))},
      {"LONGEST", Value::text(std::string(32766, 'x'))},
      {"INT", Value::integer(42, 10)},
      {"NEG", Value::integer(-7, 3)},
      {"BIG", Value::long_int(3000000000, 12)},
      {"DEC", Value::decimal(12.25, 5, 2)},
      {"DAY", Value::date(2451545)},
      {"NODAY", Value::date(0)},
      {"STAMP", Value::timestamp(2451545, 43200000)},
      {"YES", Value::logical(true)},
      {"NO", Value::logical(false)},
  };
  for (const auto& [name, value] : variables) {
    s.variables.declare_public(name);
    s.variables.assign_variable(name, value);
  }
  // These three cannot be stored and are left out without an error: a nil, a text one character
  // too long and an array.
  s.variables.declare_public("NOTHING");
  s.variables.assign_variable("NOTHING", Value());
  s.variables.declare_public("TOOLONG");
  s.variables.assign_variable("TOOLONG", Value::text(std::string(32767, 'x')));
  s.variables.declare_public("LIST");
  s.variables.assign_variable("LIST", Value::array());
  save(Value::text("ALL"), Value::text("*"), Value::logical(true));

  // A second set of services starts without variables, so whatever is read back can only come from
  // the file.
  StoreServices fresh;
  core::call_routine(fresh.core.call_stack, "restore_memory_file", core::kRuntimeModule, [&] {
    return restore_memory_file(fresh.core, fresh.variables, Value::text("ALL"),
                               Value::logical(true));
  });
  for (const auto& [name, value] : variables) {
    SCOPED_TRACE(name);
    Value back = fresh.variables.read_variable(name);
    EXPECT_EQ(back, value);
    EXPECT_EQ(back.kind(), value.kind());
    if (value.is_number()) {
      EXPECT_EQ(back.decimals(), value.decimals());
    }
  }
  for (const char* skipped : {"NOTHING", "TOOLONG", "LIST"}) {
    // The name itself must be missing from the table; a mere release would have left its entry
    // behind.
    EXPECT_EQ(fresh.variables.names().find(skipped), nullptr) << skipped;
  }
}

TEST_F(MemoryFileTest, ShortNamesAreCutToTenCharacters) {
  s.variables.declare_public("ABCDEFGHIJ1");
  s.variables.assign_variable("ABCDEFGHIJ1", Value::text("first"));
  s.variables.declare_public("ABCDEFGHIJ2");
  s.variables.assign_variable("ABCDEFGHIJ2", Value::text("second"));
  save(Value::text("CUT"), Value::text("ABC*"), Value::logical(true));
  // Two headers of 32 bytes, \"first\" and \"second\" with their closing bytes (6 and 7) and the
  // end byte make 78.
  EXPECT_EQ(testing_support::read_file("CUT.mem").size(), 2 * (32 + 6) + 1 + 1);
  // Clearing the store makes sure that the value read below comes from the file.
  s.variables.release_all_variables();
  in_main([&] {
    restore(Value::text("CUT"), Value::logical(true));
    // Both names were cut to the same ten characters, and ABCDEFGHIJ2 is written later, so its
    // value is the one that stays.
    EXPECT_EQ(read("ABCDEFGHIJ"), Value::text("second"));
  });
}

TEST_F(MemoryFileTest, CreateFailureIsReportedAndNothingIsWritten) {
  save(Value::text("no/such/dir/OUT"), Value::text("*"), Value::logical(true));
  ASSERT_EQ(s.raised.size(), 1u);
  EXPECT_EQ(s.raised[0].gencode, core::kCreateError);
  EXPECT_EQ(s.raised[0].subcode, variables::kSaveCreateSubcode);
  EXPECT_EQ(s.raised[0].description, "Create error");
  EXPECT_EQ(s.raised[0].operation, "no/such/dir/OUT.mem");
  // The code tells that a directory is missing, which differs from the kFileNotFound of a missing
  // file.
  EXPECT_EQ(s.raised[0].oscode, platform::kPathNotFound);
  EXPECT_EQ(s.raised[0].args.size(), 3u);
}

#ifndef _WIN32
// The file-size limit makes the writes fail part-way, as a full disk does.
TEST_F(MemoryFileTest, AWriteFailureIsReportedNotPassedForASavedFile) {
  {
    // The record needs 32 + 101 bytes, so a limit of 40 lets the file be created but not
    // completed. The block lifts the limit before the checks.
    const testing_support::FileSizeLimit limit(40);
    ASSERT_TRUE(limit.set());
    in_main([&] {
      s.variables.assign_variable("NUMEMP", Value::text(std::string(100, 'x')));
      save(Value::text("OUT"), Value::text("*"), Value::logical(true));
    });
  }
  ASSERT_EQ(s.raised.size(), 1u);
  EXPECT_EQ(s.raised[0].description, "Write error");
  // Creating and writing share one subcode, so only the description tells which of the two failed.
  EXPECT_EQ(s.raised[0].subcode, variables::kSaveCreateSubcode);
  EXPECT_NE(s.raised[0].oscode, 0);
  EXPECT_TRUE(s.raised[0].can_default());
}
#endif

// Damage that stops the process: the text goes to error.log and standard
// error, and the exit code is 1.
TEST_F(MemoryFileTest, DamagedFilesStopTheProcess) {
  struct Case {
    const char* what;
    std::string bytes;
    Value mask;
    const char* expected;
  };
  // The first file ends after 2 of 3 value bytes. The last one holds no records at all, so a bad
  // mask must be reported even when there is nothing to select. Its expected text is itself a
  // regular expression, which is why brackets and backslashes are escaped twice.
  const Case cases[] = {
      {"cut value", text_record("NUMEMP", "12").substr(0, 34), Value(),
       "Unrecoverable error 9100: Restore failed for: 'NUMEMP'"},
      {"unknown type", record("X", 0x41, 1, 0, "1"), Value(),
       "Unrecoverable error 9100: Restore failed, unsupported type: 65473 for: 'X'"},
      {"zero stored length", record("E", 0xC3, 0, 0, "1"), Value(), "Unrecoverable error 9023"},
      {"mask that does not compile", kEnd, Value::text("NO("),
       "Invalid mask passed as MEMVAR filter 'NO\\(' -> '\\(\\?i\\)\\\\bNO\\(\\\\b'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    write_file("BAD.MEM", c.bytes);
    // Each case runs in a child process, so the exit ends only the child and the loop goes on; the
    // expected text is searched for in its standard error.
    EXPECT_EXIT(
        in_main([&] { restore(Value::text("BAD"), Value::logical(true), Value(), c.mask); }),
        ::testing::ExitedWithCode(1), c.expected);
  }
}

}  // namespace
}  // namespace variables
