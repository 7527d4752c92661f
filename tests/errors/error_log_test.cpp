/*
 * Checks the bytes that write_error_log puts into the error log, and which file they end up in.
 * FakeSources answers the questions about screen, work areas, machine and disk with fixed values,
 * so an entry can be compared byte for byte, while the settings come from the real core services
 * in LogServices. A test changes sources or settings first, then calls write() with plus_error(),
 * and reads the file back from a temporary working directory. Entries are built in a side file,
 * and several tests check that it is gone after a completed write and kept when the entry was cut
 * short.
 */
#include "errors/error_log.h"

#include <filesystem>
#include <map>

#include <gtest/gtest.h>

#include "core/error_codes.h"
#include "core/services.h"
#include "core/version.h"
#include "errors/build_info.h"
#include "errors/subsystem_codes.h"
#include "platform/file_names.h"
#include "support/test_support.h"

namespace errors {
namespace {

using testing_support::read_file;
using testing_support::write_file;

// Fixed answers for every source; work areas are a map from number to alias
// and record number.
class FakeSources : public ErrorLogSources {
 public:
  struct Area {
    std::string alias;
    std::int64_t recno;
  };

  // Zero columns stand for a missing screen: max_col() then gives -1. With 80 columns it gives 79.
  int columns = 80;
  int rows = 25;
  std::vector<std::string> screen;
  std::map<int, Area> areas;
  int current = 0;
  platform::FreeSpace free{123456789, 0};

  int max_col() override { return columns - 1; }
  int max_row() override { return rows - 1; }
  std::vector<std::string> screen_rows() override { return screen; }
  bool blink_mode() override { return true; }
  int current_area_number() override { return current; }
  // Writing the entry selects one area after another through this, so `current` shows afterwards
  // whether the caller's area was selected again.
  void select_area(int number) override { current = number; }
  std::string area_alias() override { return area() ? area()->alias : ""; }
  std::int64_t record_number() override { return area() ? area()->recno : 0; }
  std::string filter_text() override { return ""; }
  std::string relation_text() override { return ""; }
  int index_order() override { return 0; }
  // Lower case on purpose: the entry is expected to show the key as COD, while the alias "firmas"
  // keeps its case.
  std::string index_key() override { return area() ? "cod" : ""; }
  std::string application_name() override { return "./quillmark"; }
  platform::LocalDateTime local_date_time() override { return {2000, 12, 14, 9, 5, 3}; }
  std::string operating_system_text() override { return "Linux 6.1.0 x86_64"; }
  std::string computer_name() override { return "station7"; }
  // 2098175 bytes, one short of 2049 KB; the entry must say 2048, so the division rounds down.
  std::uint64_t available_memory() override { return 2048 * 1024 + 1023; }
  std::string drive;
  std::string directory = "/home/user/data/";
  std::string current_drive() override { return drive; }
  std::string current_directory() override { return directory; }
  platform::FreeSpace free_disk_space() override { return free; }

 private:
  // Looks up the selected area and returns null for a number that is not in the map, which the
  // callers above turn into an empty alias, record 0 or an empty key.
  const Area* area() const {
    auto it = areas.find(current);
    return it == areas.end() ? nullptr : &it->second;
  }
};

struct LogServices : core::Services {
  FakeSources sources;

  LogOutcome write(const core::RuntimeError& error) {
    // The object passes itself as the services, so settings and error handler set on it by a test
    // are the ones the log code sees.
    return write_error_log(error, sources, *this);
  }
};

// The argument error of "+" inside a runtime service with a long name,
// called from LESENHA, called from MAIN.
core::RuntimeError plus_error() {
  core::RuntimeError e;
  e.severity = 2;
  e.subsystem = "BASE";
  e.gencode = 1;
  e.subcode = 1081;
  e.description = "Argument error";
  e.operation = "+";
  e.args = {core::Value::text("Numero de Empresas:"), core::Value::whole(5)};
  e.set_can_substitute(true);
  e.procname = "a_service_with_a_long_name";
  e.procline = 0;
  e.modulename = "runtime";
  e.aastack = {{"runtime", e.procname, 0}, {"quillmark", "LESENHA", 50},
               {"quillmark", "MAIN", 1234}};
  return e;
}

// Joins the texts and ends each with CR LF, the line end of the log on every platform.
std::string lines(std::initializer_list<std::string> texts) {
  std::string bytes;
  for (const std::string& t : texts) bytes += t + "\r\n";
  return bytes;
}

std::string expected_entry(const std::vector<std::string>& screen) {
  std::string dashes80(80, '-');
  std::string entry = lines({
      std::string(29, '-') + " Corvalis Error Log " + std::string(30, '-'),
      "",
      "Date...............: 12/14/00",
      "Time...............: 09:05:03",
      "",
      "Application name...: ./quillmark",
      "Workstation name...: station7",
      "Available memory...: 2048",
      "Current disk.......: ",
      "Current directory..: home/user/data",
      "Free disk space....: 123456789",
      "",
      "Operating system...: Linux 6.1.0 x86_64",
      "Corvalis version...: Corvalis build " + std::string(core::kVersionText) + " Intl. (QLex) (Rev. 1)",
      "Corvalis built on..: " + build_date_time_text(),
      "C/C++ compiler.....: " + compiler_text(),
      "Multi Threading....: NO",
      "VM Optimization....: 2",
      "",
      "Current Area ......:1",
      "",
      std::string(26, '-') + " Environmental Information " + std::string(26, '-'),
      "",
      "SET ALTERNATE......: OFF",
      "SET ALTFILE........: ",
      "SET AUTOPEN........: ON",
      "SET AUTORDER.......: 0",
      "SET AUTOSHARE......: 0",
      "SET BACKGROUNDTASKS: OFF",
      "SET BACKGROUNDTICK.: 1000",
      "SET BELL...........: OFF",
      "SET BLINK..........: .T.",
      "SET CANCEL.........: ON",
      "SET CENTURY........: OFF",
      "SET COLOR..........: W/N,N/W,N/N,N/N,N/W",
      "SET CONFIRM........: OFF",
      "SET CONSOLE........: ON",
      "SET COUNT..........: 0",
      "SET CURSOR.........: 1",
      "SET DATE FORMAT....: MM/DD/YY",
      "SET DBFLOCKSCHEME..: 0",
      "SET DEBUG..........: OFF",
      "SET DECIMALS.......: 2",
      "SET DEFAULT........: DATA/IN",
      "SET DEFEXTENSIONS..: ON",
      "SET DELETED........: ON",
      "SET DELIMCHARS.....: ::",
      "SET DELIMETERS.....: OFF",
      "SET DEVICE.........: SCREEN",
      "SET DIRCASE........: 0",
      std::string("SET DIRSEPARATOR...: ") + platform::kNativeSeparator,
      "SET EOL............: 13",
      "SET EPOCH..........: 1900",
      "SET ERRORLOG.......: ERROR.LOG,.F.",
      "SET ERRORLOOP......: 8",
      "SET ESCAPE.........: ON",
      "SET EVENTMASK......: 128",
      "SET EXACT..........: OFF",
      "SET EXCLUSIVE......: ON",
      "SET EXIT...........: OFF",
      "SET EXTRA..........: OFF",
      "SET EXTRAFILE......: ",
      "SET FILECASE.......: 0",
      "SET FIXED..........: OFF",
      "SET FORCEOPT.......: OFF",
      "SET HARDCOMMIT.....: ON",
      "SET IDLEREPEAT.....: ON",
      "SET INSERT.........: OFF",
      "SET INTENSITY......: ON",
      "SET LANGUAGE.......: EN",
      "SET MARGIN.........: 0",
      "SET MBLOCKSIZE.....: 0",
      "SET MCENTER........: OFF",
      "SET MESSAGE........: 0",
      "SET MFILEEXT.......: ",
      "SET OPTIMIZE.......: ON",
      "SET OUTPUTSAFETY...: ON",
      "SET PATH...........: ",
      "SET PRINTER........: OFF",
      "SET PRINTERJOB.....: ",
      "SET PRINTFILE......: PRN",
      "SET SCOREBOARD.....: ON",
      "SET SCROLLBREAK....: ON",
      "SET SOFTSEEK.......: OFF",
      "SET STRICTREAD.....: OFF",
      "SET TRACE..........: ON",
      "SET TRACEFILE......: TRACE.LOG",
      "SET TRACESTACK.....: 2",
      "SET TRIMFILENAME...: .F.",
      "SET TYPEAHEAD......: 50",
      "SET UNIQUE.........: OFF",
      "SET VIDEOMODE......: 0",
      "SET WRAP...........: OFF",
      "",
      std::string(27, '-') + "Detailed Work Area Items" + std::string(28, '-'),
      "",
      "Work Area No ......: 1",
      "Alias .............: firmas",
      "Current Recno .....: 3",
      "Current Filter ....: ",
      "Relation Exp. .....: ",
      "Index Order .......: 0",
      "Active Key ........: COD",
      "",
      "Work Area No ......: 600",
      "Alias .............: LAST",
      "Current Recno .....: 0",
      "Current Filter ....: ",
      "Relation Exp. .....: ",
      "Index Order .......: 0",
      "Active Key ........: COD",
      "",
      "",
      std::string(20, '-') + " Internal Error Handling Information  " + std::string(21, '-'),
      "",
      "Subsystem Call ....: BASE",
      "System Code .......: 1081",
      "Default Status ....: .F.",
      "Description .......: Argument error",
      "Operation .........: +",
      "Arguments .........:  [ 1] = Type: C Val: Numero de Empresas: [ 2] = Type: N Val:          5",
      "Involved File .....: ",
      "Dos Error Code ....: 0",
      "",
      " Trace Through:",
      "----------------",
      "a_service_with_a_long :       0 in Module: runtime",
      "LESENHA               :      50 in Module: quillmark",
      "MAIN                  :   1,234 in Module: quillmark",
      "",
      "",
      std::string(30, '#') + " Video Screen Dump " + std::string(30, '#'),
      "",
      "+" + dashes80 + "+",
  });
  // Rows are taken as they are, without fitting, so the caller has to pass rows of exactly 80
  // bytes.
  for (const std::string& row : screen) entry += "|" + row + "|\r\n";
  entry += lines({"+" + dashes80 + "+", "", ""});
  return entry;
}

class ErrorLog : public ::testing::Test {
 protected:
  testing_support::TempDir dir;
  testing_support::ScopedCwd cwd{dir.path()};
  LogServices s;
};

TEST_F(ErrorLog, WholeEntryWithFixedSources) {
  s.sources.screen.assign(25, std::string(80, ' '));
  // The text is 29 bytes long, the same as the part it replaces, so the row stays 80 bytes wide.
  // The same holds for the five bytes below.
  s.sources.screen[0].replace(0, 29, "Numero de Empresas:         5");
  s.sources.screen[24].replace(0, 5, "\xC9\xCD\xCD\xCD\xBB");  // box bytes stay as they are
  // Two areas far apart show that the entry lists areas by use: 1 and 600 appear, and the unused
  // numbers between them do not.
  s.sources.areas = {{1, {"firmas", 3}}, {600, {"LAST", 0}}};
  s.sources.current = 1;
  // Both settings differ visibly in the entry from what is stored: the directory is printed in
  // upper case and the logical value as ON.
  s.settings.put(core::setting::default_dir, core::Value::text("data/in"));
  s.settings.put(core::setting::deleted, core::Value::logical(true));
  s.write(plus_error());
  EXPECT_EQ(read_file("error.log"), expected_entry(s.sources.screen));
  // The entry visited area 600 as well, so the area selected before the call must have been put
  // back.
  EXPECT_EQ(s.sources.current, 1);
  EXPECT_FALSE(std::filesystem::exists(kErrorLogSideFile));
}

TEST_F(ErrorLog, DiskAndDirectoryLinesLeaveOutDriveAndOuterSeparators) {
  const std::string sep(1, platform::kNativeSeparator);
  struct Case {
    std::string drive, directory, disk_line, directory_line;
  };
  // With a drive, its letter and colon are dropped from the directory even if the case differs, as
  // in D and d:. Then the separators at both ends go, so "/" leaves an empty line, while those
  // inside stay.
  const Case cases[] = {
      {"C", "C:" + sep + "DATA" + sep + "IN" + sep, "C", "DATA" + sep + "IN"},
      {"D", "d:" + sep, "D", ""},
      {"", "/", "", ""},
      {"", "/srv/data", "", "srv/data"},
  };
  for (const Case& c : cases) {
    s.sources.drive = c.drive;
    s.sources.directory = c.directory;
    s.write(plus_error());
    const std::string log = read_file("error.log");
    EXPECT_NE(log.find("\r\nCurrent disk.......: " + c.disk_line +
                       "\r\nCurrent directory..: " + c.directory_line + "\r\n"),
              std::string::npos)
        << c.directory;
  }
}

TEST_F(ErrorLog, ScreenRowsAreFittedToTheScreenSize) {
  // One row too short, one too long, and 23 rows missing. The dump pads the first with 75 blanks,
  // cuts the second from 90 to 80 and fills up with blank rows to 25.
  s.sources.screen = {"short", std::string(90, 'x')};
  s.write(plus_error());
  std::string log = read_file("error.log");
  std::string frame = "+" + std::string(80, '-') + "+\r\n";
  std::string dump = frame + "|short" + std::string(75, ' ') + "|\r\n|" + std::string(80, 'x') +
                     "|\r\n";
  for (int row = 2; row < 25; ++row) dump += "|" + std::string(80, ' ') + "|\r\n";
  dump += frame + "\r\n\r\n";
  // Stops the test here if the log is too short; otherwise the unsigned subtraction below would
  // wrap and substr would throw.
  ASSERT_GE(log.size(), dump.size());
  EXPECT_EQ(log.substr(log.size() - dump.size()), dump);
}

TEST_F(ErrorLog, WithoutAScreenTheHeadersStandAloneAndNoDumpIsMade) {
  s.sources.columns = 0;
  s.write(plus_error());
  std::string log = read_file("error.log");
  // Without a width the headings lose their rules and keep only their text. No areas are set, so
  // nothing but blank lines follows this one.
  EXPECT_NE(log.find("\r\nDetailed Work Area Items \r\n\r\n\r\n"), std::string::npos);
  EXPECT_NE(log.find("\r\n Internal Error Handling Information  \r\n\r\nSubsystem"),
            std::string::npos);
  std::string tail = "quillmark\r\n\r\n\r\n Video Screen Dump not available\r\n";
  EXPECT_EQ(log.substr(log.size() - tail.size()), tail);
}

TEST_F(ErrorLog, EachEntryReplacesTheLastWithoutAppendMode) {
  write_file("error.log", "old entry\r\n");
  s.write(plus_error());
  std::string first = read_file("error.log");
  s.write(plus_error());
  // The sources are fixed, so two entries are identical, and equality shows that the second took
  // the place of the first instead of joining it.
  EXPECT_EQ(read_file("error.log"), first);
  EXPECT_EQ(first.find("old entry"), std::string::npos);
}

TEST_F(ErrorLog, AppendModePutsTheNewEntryInFrontOfTheOldOnes) {
  s.settings.set_errorlog_append(true);
  // Not a multiple of the copy's piece size, with bytes of every kind.
  std::string old = "older entry\r\n";
  // Adds every byte value, including NUL, CR and LF, which makes 13 + 256 = 269 bytes. A copy in
  // text mode or one that stops at NUL would change them.
  for (int b = 0; b < 256; ++b) old += static_cast<char>(b);
  write_file("error.log", old);
  s.write(plus_error());
  std::string log = read_file("error.log");
  ASSERT_GT(log.size(), old.size());
  EXPECT_EQ(log.substr(log.size() - old.size()), old);
  // The log begins with the 29 dashes of the new heading, so the new entry precedes the old bytes.
  EXPECT_EQ(log.substr(0, 29), std::string(29, '-'));
  EXPECT_NE(log.find("SET ERRORLOG.......: ERROR.LOG,.T.\r\n"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(kErrorLogSideFile));
}

TEST_F(ErrorLog, AppendModeWithoutALogWritesTheLogDirectly) {
  s.settings.set_errorlog_append(true);
  s.settings.put(core::setting::errorlog, core::Value::text("app.log"));
  s.write(plus_error());
  std::string log = read_file("app.log");
  EXPECT_EQ(log.substr(0, 29), std::string(29, '-'));
  // The title of the first heading starts at offset 30, so a search from 60 can find only a second
  // entry, and there must be none.
  EXPECT_EQ(log.find("Corvalis Error Log", 60), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(kErrorLogSideFile));
}

TEST_F(ErrorLog, ALogThatCannotBeCreatedFallsBackToErrorLog) {
  // Each row names a log whose directory does not exist, or no log at all. With exact off, a name
  // that begins with ERROR.LOG counts as the default log and gets no second try; with exact on,
  // the same name differs from it and the fall-back is used.
  struct Case {
    const char* name;
    bool exact;
    bool append;
    bool falls_back;
  } cases[] = {
      {"missing/app.log", false, false, true},
      {"missing/app.log", false, true, true},
      {"", false, false, true},
      // A name that already is the default log gets no second try.
      {"ERROR.LOG.d/x.log", false, false, false},
      {"ERROR.LOG.d/x.log", true, false, true},
  };
  for (const Case& c : cases) {
    // Clears the result of the round before, so that the file's presence says something about this
    // case alone.
    std::filesystem::remove("error.log");
    s.settings.put(core::setting::errorlog, core::Value::text(c.name));
    s.settings.put(core::setting::exact, core::Value::logical(c.exact));
    s.settings.set_errorlog_append(c.append);
    s.write(plus_error());
    EXPECT_EQ(std::filesystem::exists("error.log"), c.falls_back) << c.name << c.exact;
    EXPECT_FALSE(std::filesystem::exists(kErrorLogSideFile)) << c.name;
  }
  // Nothing but the fall-back log is ever left behind.
  for (const auto& entry : std::filesystem::directory_iterator(".")) {
    EXPECT_EQ(entry.path().filename(), "error.log");
  }
}

// The outcome tells whether the entry reached the log, and the line that
// says so only when it did not.
TEST_F(ErrorLog, TheOutcomeSaysWhetherTheEntryReachedTheLog) {
  const LogOutcome written = s.write(plus_error());
  EXPECT_TRUE(written.written);
  EXPECT_EQ(written.name, "error.log");
  EXPECT_EQ(log_failure_line(written), "");

  // Exact is off by default, so this name counts as the default log. Without a second try the
  // entry is lost, which is the case the failure line is for.
  s.settings.put(core::setting::errorlog, core::Value::text("ERROR.LOG.d/x.log"));
  const LogOutcome lost = s.write(plus_error());
  EXPECT_FALSE(lost.written);
  EXPECT_EQ(log_failure_line(lost),
            "quillmark: ERROR.LOG.d/x.log could not be written: path not found (DOS Error 3)\n");
}

TEST_F(ErrorLog, TheLogNameGoesThroughTheFileNameSettings) {
  // Value 2 turns file names into upper case, so app.log is created as APP.LOG.
  s.settings.put(core::setting::filecase, core::Value::whole(2));
  s.settings.put(core::setting::errorlog, core::Value::text("app.log"));
  s.write(plus_error());
  std::vector<std::string> names;
  // The directory is listed rather than the file opened, since a file system that ignores case
  // would open it under either spelling.
  for (const auto& entry : std::filesystem::directory_iterator(".")) {
    names.push_back(entry.path().filename().string());
  }
  EXPECT_EQ(names, std::vector<std::string>{"APP.LOG"});
}

TEST_F(ErrorLog, FailingFreeSpaceQueryIsRaisedAndCutsTheEntryShort) {
  s.settings.set_errorlog_append(true);
  write_file("error.log", "older entry\r\n");
  s.sources.free = platform::FreeSpace{0, 5};
  std::vector<core::RuntimeError> seen;
  // The outer error writes the log; the inner one (the query's) ends the
  // process as the handler's re-entrance guard does.
  s.errors.set_error_handler([&](core::RuntimeError& e) {
    // Recorded before the write, so that the nested call made by the failing query finds two
    // records and does not write again. The write uses `e`, not seen[0], because the nested
    // push_back may move the vector's elements.
    seen.push_back(e);
    if (seen.size() == 1) {
      // Puts the handler on the call stack as a level of its own, which the inner record must then
      // show between the query and MAIN.
      core::Activation handler(s.call_stack, "default_error_handler", core::kRuntimeModule);
      s.write(e);
    }
    // Reached by the inner call: the quit requested here unwinds through the unfinished write and
    // out of raise_base as QuitUnwind.
    s.call_stack.request_quit();
    return core::Value();
  });
  core::Activation main(s.call_stack, "MAIN", "quillmark");
  EXPECT_THROW(s.errors.raise_base(14, 1003, "NUMEMP"), core::QuitUnwind);
  ASSERT_EQ(seen.size(), 2u);
  const core::RuntimeError& inner = seen[1];
  EXPECT_EQ(inner.subsystem, "BASE");
  EXPECT_EQ(inner.gencode, core::kOpenError);
  EXPECT_EQ(inner.subcode, kFreeSpaceQuerySubcode);
  EXPECT_EQ(inner.description, "Open error");
  EXPECT_EQ(inner.oscode, 5);
  // Only default is allowed for a failed query, so neither a retry nor a substitute value can be
  // offered.
  EXPECT_EQ(inner.flags(), unsigned{core::flag_can_default});
  ASSERT_EQ(inner.args.size(), 1u);
  // The argument is the directory as the source gave it, with the outer separators that the entry
  // leaves out.
  EXPECT_EQ(inner.args[0].as_text(), "/home/user/data/");
  EXPECT_EQ(inner.procname, "free_disk_space");
  ASSERT_EQ(inner.aastack.size(), 3u);
  EXPECT_EQ(inner.aastack[1].name, "default_error_handler");
  // The cut entry stays in the side file; the log is left as it was.
  EXPECT_EQ(read_file("error.log"), "older entry\r\n");
  std::string side = read_file(kErrorLogSideFile);
  std::string last = "Current directory..: home/user/data\r\n";
  // The directory line comes just before the free-space line, so the entry ends exactly where the
  // query failed.
  EXPECT_EQ(side.substr(side.size() - last.size()), last);
}

TEST_F(ErrorLog, FreeSpaceIsZeroWhenTheHandlerAnswersDefault) {
  s.sources.free = platform::FreeSpace{0, 5};
  // Returning false is the default answer. The query then counts as 0 bytes and the entry goes on
  // to its end, as the search for the screen dump below confirms.
  s.errors.set_error_handler([](core::RuntimeError&) { return core::Value::logical(false); });
  s.write(plus_error());
  std::string log = read_file("error.log");
  EXPECT_NE(log.find("\r\nFree disk space....: 0\r\n"), std::string::npos);
  EXPECT_NE(log.find("Video Screen Dump"), std::string::npos);
}

}  // namespace
}  // namespace errors
