/*
 * Checks the name table and the variable store beneath it: how names are normalised, which
 * variable a name reaches, and how long each variable lives. A table entry points by handle to the
 * visible variable; a private hides the one before it and gives it back when its activation ends,
 * leaving the entry in place. The tests nest call_routine to build activations, so what a block
 * expects inside and what it expects after its end differ on purpose. Reads of a missing name go
 * through the fixture's handler, whose answer decides between a retry, a nil and an unwind.
 */
#include "variables/variable_store.h"

#include <gtest/gtest.h>

#include <string>

#include "core/error_codes.h"
#include "store_fixture.h"
#include "variables/expression_type.h"
#include "variables/subsystem_codes.h"

namespace variables {
namespace {

using core::Value;

// A value of another kind becomes a marker text, so a wrong kind shows up as an ordinary mismatch.
std::string text_of(const Value& v) { return v.is_text() ? v.as_text() : "<not text>"; }

TEST(NameTable, NormalisesNames) {
  struct Case {
    std::string given;
    std::string expected;
  };
  // A name ends at its first space, tab or zero byte or after 63 characters, whichever comes
  // first, and only the letters a to z are raised.
  const Case cases[] = {
      {"numemp", "NUMEMP"},
      {"NumEmp", "NUMEMP"},
      {"NUMEMP ", "NUMEMP"},
      {"NO\tHD", "NO"},
      {std::string("XC\0OD", 5), "XC"},
      {"a_1z", "A_1Z"},
      {"\x87sar", "\x87SAR"},  // code-page letters keep their case
      {std::string(63, 'q'), std::string(63, 'Q')},
      {std::string(64, 'q'), std::string(63, 'Q')},
      {std::string(63, 'q') + "XYZ", std::string(63, 'Q')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.given);
    EXPECT_EQ(normalise_name(c.given), c.expected);
  }
}

TEST(NameTable, KeepsEntriesSortedAndInPlace) {
  NameTable table;
  NameEntry& b = table.find_or_create("numemp");
  NameEntry& a = table.find_or_create("GETLIST");
  table.find_or_create("\xC7X");  // bytes above 0x7F sort after letters
  table.find_or_create("NO_HD");
  // Enough entries to force the table to grow, so the address checks below show that references to
  // entries stay valid while others are added.
  for (int i = 0; i < 200; ++i) table.find_or_create("V" + std::to_string(i));
  EXPECT_EQ(&table.find_or_create("NumEmp"), &b);
  EXPECT_EQ(table.find("getlist"), &a);
  EXPECT_EQ(table.find("MISSING"), nullptr);
  EXPECT_EQ(table.find_exact("numemp"), nullptr);  // exact texts are not normalised
  NameEntry& lower = table.find_or_create_exact("lower");
  EXPECT_EQ(table.find_exact("lower"), &lower);
  // Four names, the 200 V names and \"lower\"; asking for NumEmp again and looking up missing
  // names must add nothing.
  ASSERT_EQ(table.size(), 205u);
  for (std::size_t i = 1; i < table.size(); ++i) {
    EXPECT_LT(table.at(i - 1).name, table.at(i).name);
  }
  EXPECT_EQ(table.at(table.size() - 1).name, "\xC7X");
}

TEST(VariableStore, NameFormsReachOneVariable) {
  StoreServices s;
  std::string long_name(63, 'N');
  s.variables.assign_variable("numemp", Value::text("12"));
  // The 64th character is dropped, so the names ending in A and B are one variable.
  s.variables.assign_variable(long_name + "A", Value::text("long"));
  for (const char* form : {"numemp", "NumEmp", "NUMEMP", "NUMEMP "}) {
    EXPECT_EQ(text_of(s.variables.read_variable(form)), "12") << form;
  }
  EXPECT_EQ(text_of(s.variables.read_variable(long_name + "B")), "long");
  EXPECT_TRUE(s.raised.empty());
}

TEST(VariableStore, PrivatesHideAndGiveBackWhatWasVisible) {
  StoreServices s;
  s.variables.declare_public("X");
  s.variables.assign_variable("X", Value::text("public"));
  core::call_routine(s.core.call_stack, "MAIN", "quillmark", [&] {
    s.variables.declare_private("X");
    s.variables.assign_variable("X", Value::text("first"));
    s.variables.declare_private("X");  // a second private of one name hides the first
    // The second private starts as nil and does not take over the value of the one it hides.
    EXPECT_TRUE(s.variables.read_variable("X").is_nil());
    core::call_routine(s.core.call_stack, "LESENHA", "quillmark", [&] {
      s.variables.assign_variable("X", Value::text("inner"));  // assigns the visible one
    });
    // LESENHA declared no X of its own, so its assignment went to MAIN's second private and
    // outlives the call.
    EXPECT_EQ(text_of(s.variables.read_variable("X")), "inner");
    EXPECT_EQ(s.variables.private_count(), 2u);
  });
  // Both privates are removed at the end of MAIN, newest first, which uncovers the public with its
  // value untouched.
  EXPECT_EQ(text_of(s.variables.read_variable("X")), "public");
  EXPECT_EQ(s.variables.private_count(), 0u);
  EXPECT_EQ(s.variables.private_base(), 0u);
}

TEST(VariableStore, AssigningAnUnknownNameCreatesAPrivateOfTheActivation) {
  StoreServices s;
  core::call_routine(s.core.call_stack, "MAIN", "quillmark", [&] {
    s.variables.assign_variable("XCOD", Value::whole(0));
    s.variables.assign_variable("XCOD", Value::whole(1));
    EXPECT_EQ(s.variables.read_variable("XCOD").as_whole(), 1);
    // The second assignment found the variable made by the first and did not add another private.
    EXPECT_EQ(s.variables.private_count(), 1u);
  });
  EXPECT_EQ(s.variables.names().find("XCOD")->variable, kNoHandle);
}

TEST(VariableStore, DeclarePublicUnderAPrivateChangesNothing) {
  StoreServices s;
  core::call_routine(s.core.call_stack, "MAIN", "quillmark", [&] {
    s.variables.assign_variable("X", Value::text("private"));
    s.variables.declare_public("X");
    EXPECT_EQ(text_of(s.variables.read_variable("X")), "private");
  });
  // Had the declaration made a public behind the private, it would be visible now that MAIN has
  // ended.
  EXPECT_EQ(s.variables.names().find("X")->variable, kNoHandle);
  s.variables.declare_public("Y");
  // A new public starts as false, unlike a private, which starts as nil.
  EXPECT_EQ(s.variables.read_variable("Y"), Value::logical(false));
}

TEST(VariableStore, HandedPrivatesLiveUntilTheCallerEnds) {
  StoreServices s;
  core::call_routine(s.core.call_stack, "MAIN", "quillmark", [&] {
    core::call_routine(s.core.call_stack, "restore_memory_file", core::kRuntimeModule, [&] {
      s.variables.assign_variable("NUMEMP", Value::text("12"));
      // Without this call NUMEMP would be released when the restore routine ends, before MAIN
      // could read it.
      s.variables.hand_privates_to_caller();
    });
    EXPECT_EQ(text_of(s.variables.read_variable("NUMEMP")), "12");
  });
  EXPECT_EQ(s.variables.names().find("NUMEMP")->variable, kNoHandle);
}

TEST(VariableStore, GrowsPastItsFirstSlotsAndPrivates) {
  StoreServices s;
  EXPECT_EQ(s.variables.slot_capacity(), 100u);
  EXPECT_EQ(s.variables.private_capacity(), 100u);
  core::call_routine(s.core.call_stack, "MAIN", "quillmark", [&] {
    for (int i = 0; i < 160; ++i)
      s.variables.assign_variable("V" + std::to_string(i), Value::whole(i));
    // Handles up to 99 fit the first 100 slots; 160 variables need two steps, to 149 and then 199
    // usable ones.
    EXPECT_EQ(s.variables.slot_capacity(), 200u);  // 99 usable, then +50, then +50
    EXPECT_EQ(s.variables.private_capacity(), 200u);
    for (int i = 0; i < 160; ++i) {
      EXPECT_EQ(s.variables.read_variable("V" + std::to_string(i)).as_whole(), i);
    }
  });
  EXPECT_EQ(s.variables.private_count(), 0u);
  // Freed slots are reused, last freed first: the table does not grow again.
  core::call_routine(s.core.call_stack, "MAIN", "quillmark", [&] {
    for (int i = 0; i < 160; ++i)
      s.variables.assign_variable("W" + std::to_string(i), Value::whole(i));
    // Privates are released from the newest back, so V0's slot is on top of the free ones and W0
    // takes it.
    EXPECT_EQ(s.variables.names().find("W0")->variable, 1);  // V0's slot was freed last
  });
  EXPECT_EQ(s.variables.slot_capacity(), 200u);
}

TEST(VariableStore, ReleaseAllKeepsGetlistOnly) {
  StoreServices s;
  s.variables.declare_public("GETLIST");
  s.variables.assign_variable("GETLIST", Value::array());
  s.variables.declare_public("PUB");
  core::call_routine(s.core.call_stack, "START", "quillmark", [&] {
    s.variables.assign_variable("OUTER", Value::text("o"));
    core::call_routine(s.core.call_stack, "MAIN", "quillmark", [&] {
      s.variables.assign_variable("A", Value::text("a"));
      core::call_routine(s.core.call_stack, "restore_memory_file", core::kRuntimeModule, [&] {
        // The release reaches beyond the running routine and its caller: OUTER belongs to START,
        // two activations further out.
        s.variables.release_all_variables();
        s.variables.assign_variable("B", Value::text("b"));
        s.variables.hand_privates_to_caller();
      });
      EXPECT_EQ(text_of(s.variables.read_variable("B")), "b");
    });
    // The running activations' bases were set to 0, so B was MAIN's.
    EXPECT_EQ(s.variables.private_count(), 0u);
  });
  EXPECT_TRUE(s.variables.read_variable("GETLIST").is_array());
  for (const char* gone : {"PUB", "OUTER", "A", "B"}) {
    EXPECT_EQ(s.variables.names().find(gone)->variable, kNoHandle) << gone;
  }
}

TEST(VariableStore, ReleasedWhileReferencedIsDetached) {
  StoreServices s;
  Handle held = kNoHandle;
  core::call_routine(s.core.call_stack, "MAIN", "quillmark", [&] {
    s.variables.assign_variable("X", Value::text("kept"));
    held = s.variables.names().find("X")->variable;
    // The extra reference keeps the value alive after the name is gone, as the checks after MAIN's
    // end show.
    s.variables.add_reference(held);
  });
  EXPECT_EQ(s.variables.variable(held).hidden, kDetached);
  EXPECT_EQ(text_of(s.variables.variable(held).value), "kept");
  // This was the last reference, so the detached variable is released and its value cleared.
  s.variables.drop_reference(held);
  EXPECT_TRUE(s.variables.variable(held).value.is_nil());
  // A reference dropped once more finds the variable released and leaves
  // its count at nothing.
  s.variables.drop_reference(held);
  // The count is unsigned, so going below 0 would wrap to a huge number and the slot would look in
  // use.
  EXPECT_EQ(s.variables.variable(held).references, 0u);
  s.variables.assign_variable("Y", Value::whole(1));
  EXPECT_EQ(s.variables.names().find("Y")->variable, held);  // its slot was freed
}

TEST(VariableStore, VisitsInNameOrderUntilStopped) {
  StoreServices s;
  for (const char* name : {"NUMEMP", "NO_HD", "XCOD", "EMPTY"}) s.variables.declare_public(name);
  // EMPTY keeps its entry in the table but has no variable any more, so the visit must pass over
  // it.
  s.variables.release_all_variables();
  for (const char* name : {"NUMEMP", "NO_HD", "XCOD"}) s.variables.declare_public(name);
  std::vector<std::string> seen;
  s.variables.visit_variables([&](const NameEntry& e, const MemoryVariable&) {
    seen.push_back(e.name);
    return e.name == "NUMEMP" ? Visit::stop : Visit::go_on;
  });
  // The name that stops the visit is itself still visited; XCOD, which sorts after it, is not.
  EXPECT_EQ(seen, (std::vector<std::string>{"NO_HD", "NUMEMP"}));
}

TEST(VariableStore, ReadNameTakesAFieldFirstAndAssignNever) {
  StoreServices s;
  NameEntry& xcod = s.variables.names().find_or_create("XCOD");
  struct OneField final : FieldSource {
    explicit OneField(const NameEntry& e) : entry(e) {}
    bool read_field(const NameEntry& e, Value& value) override {
      // Entries are compared by address, which works because the table never moves them.
      if (&e != &entry) return false;
      value = Value::text("field");
      return true;
    }
    const NameEntry& entry;
  } field(xcod);
  s.variables.set_field_source(&field);
  // The source is asked only while this count is above 0, so both the source and the count are
  // needed for a field to be found.
  xcod.field_ties = 1;  // as the table layer counts an open table's field
  core::call_routine(s.core.call_stack, "MAIN", "quillmark", [&] {
    // The assignment goes to the variable even though a field of that name is open; the 0 read
    // back further down proves it.
    s.variables.assign_variable("XCOD", Value::whole(0));
    EXPECT_EQ(text_of(s.variables.read_name("xcod")), "field");
    Value elsewhere;
    // The returned reference shows where the value is: a field's value has no place in the store,
    // so it is put into `elsewhere`.
    EXPECT_EQ(&s.variables.read_name_in_place(xcod, elsewhere), &elsewhere);
    EXPECT_EQ(text_of(elsewhere), "field");
    EXPECT_EQ(s.variables.read_variable("XCOD").as_whole(), 0);
    // C is the type of the field's text; the variable of the same name holds a number.
    EXPECT_EQ(expression_type(s.variables, "XCOD", 11), "C");
    // Without the field, the variable itself.
    xcod.field_ties = 0;
    // Now the reference is to the stored value itself, and nothing is copied into `elsewhere`.
    EXPECT_EQ(&s.variables.read_name_in_place(xcod, elsewhere),
              &s.variables.variable(xcod.variable).value);
  });
}

TEST(VariableStore, MissingVariableIsRaisedAndRetried) {
  StoreServices s;
  // The handler creates the variable before answering true, so the repeated read succeeds and no
  // second error is raised.
  s.answer = [&](core::RuntimeError&) {
    s.variables.declare_public("NUMEMP");
    s.variables.assign_variable("NUMEMP", Value::text("12"));
    return Value::logical(true);
  };
  EXPECT_EQ(text_of(s.variables.read_name("NumEmp")), "12");
  ASSERT_EQ(s.raised.size(), 1u);
  const core::RuntimeError& e = s.raised[0];
  EXPECT_EQ(e.severity, 2);
  EXPECT_EQ(e.subsystem, "BASE");
  EXPECT_EQ(e.gencode, core::kVariableDoesNotExist);
  EXPECT_EQ(e.subcode, variables::kMissingVariableSubcode);
  EXPECT_EQ(e.description, "Variable does not exist");
  // The error shows the name as the caller wrote it, not in its normalised form.
  EXPECT_EQ(e.operation, "NumEmp");
  // Retry is the only way on that is offered; there is no default value for a missing variable.
  EXPECT_EQ(e.flags(), unsigned{core::flag_can_retry});

  // Read in place, what the retry finds arrives in `elsewhere`.
  s.answer = [&](core::RuntimeError&) {
    s.variables.declare_public("NO_US1");
    s.variables.assign_variable("NO_US1", Value::text("5"));
    return Value::logical(true);
  };
  Value elsewhere;
  NameEntry& users = s.variables.names().find_or_create("NO_US1");
  EXPECT_EQ(&s.variables.read_name_in_place(users, elsewhere), &elsewhere);
  EXPECT_EQ(text_of(elsewhere), "5");

  // A quit ends the reader; read from inside a handler, the break answer
  // gives nil.
  StoreServices q;
  q.answer = [&](core::RuntimeError&) {
    q.core.call_stack.request_quit();
    return Value();
  };
  EXPECT_THROW(q.variables.read_name("NO_US1"), core::QuitUnwind);
  // From here the same answer no longer unwinds. Entering must be matched by the leave below, or
  // the call stack would still count as inside a handler.
  q.core.call_stack.enter_handler();
  EXPECT_TRUE(q.variables.read_name("NO_US1").is_nil());
  EXPECT_TRUE(q.variables.read_variable("NO_US1").is_nil());
  q.core.call_stack.leave_handler();
}

}  // namespace
}  // namespace variables
