// quillmark-control inventory end to end: a handful of installations made
// by the command itself, one per way an installation can be, read in one
// run; the table and every JSON line checked whole, and every file of
// every installation as it was before.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "support/directory_state.h"
#include "support/held_file.h"
#include "support/test_support.h"
#include "tools/run_tool.h"
#include "tools/shared/exit_codes.h"

namespace tools_test {
namespace {

using testing_support::TempDir;


class Inventory : public testing::Test {
 protected:
  void SetUp() override {
    make("sound", "CONTROLE.OVL", "FIRMAS.DAT",
         {"NUMEMP=12", "NOMEMP1001=Padaria S\xC6o Jos\x82", "NVERSAO1=3.05-A", "NO_HD=4711-0815",
          "NO_US1=5"});
    // The run must not empty the trace file, as the report's start-up does.
    testing_support::write_file(root_.file("sound/trace.log"), "kept\n");
    make("lower", "controle.ovl", "firmas.dat",
         {"NUMEMP=3", "NOMEMP1001=Ferragens Sul", "NVERSAO1=QM-7", "NO_HD=99"});
    make("no-table", "CONTROLE.IC", "", {"NUMEMP=1", "NOMEMP1001=X", "NVERSAO1=Y", "NO_HD=2"});
    make("damaged", "CONTROLE.OVL", "FIRMAS.DAT",
         {"NUMEMP=1", "NOMEMP1001=X", "NVERSAO1=Y", "NO_HD=2"});
    std::filesystem::resize_file(root_.file("damaged/FIRMAS.DAT"), 20);
    make("locked", "CONTROLE.OVL", "FIRMAS.DAT",
         {"NUMEMP=1", "NOMEMP1001=X", "NVERSAO1=Y", "NO_HD=2"});
    make("no-name", "CONTROLE.OVL", "FIRMAS.DAT", {"NUMEMP=1", "NVERSAO1=Y", "NO_HD=2"});
    std::filesystem::create_directory(root_.file("empty"));
    for (const std::string& d : kAll) before_[d] = testing_support::directory_state(root_.file(d));
  }

  void make(const std::string& name, const std::string& control, const std::string& table,
            std::vector<std::string> variables) {
    std::filesystem::create_directories(root_.file(name));
    variables.insert(variables.begin(), {"write", control});
    ASSERT_EQ(run_tool(variables, root_.file(name)).exit_code, 0);
    if (!table.empty()) {
      ASSERT_EQ(run_tool({"companies", table, "A", "B", "C", "--deleted", "2"}, root_.file(name))
                    .exit_code,
                0);
    }
  }

  ToolRun inventory(std::vector<std::string> options,
                    const std::vector<std::string>& environment = {}) {
    testing_support::HeldElsewhere held(root_.file("locked/FIRMAS.DAT"));
    EXPECT_TRUE(held.held());
    options.insert(options.begin(), "inventory");
    return run_tool(options, root_.path(), environment);
  }

  void expect_unchanged() {
    for (const std::string& d : kAll) {
      EXPECT_TRUE(testing_support::directory_state(root_.file(d)) == before_[d]) << d << " changed";
    }
  }

  const std::vector<std::string> kAll = {"damaged", "empty",    "locked",
                                         "lower",   "no-name",  "no-table", "sound"};
  TempDir root_;
  std::map<std::string, std::map<std::string, testing_support::FileState>> before_;
};

TEST_F(Inventory, ShowsEveryInstallationInAnAlignedTableInTheLocalesCharset) {
  std::vector<std::string> dirs = kAll;
  dirs.push_back("nowhere");
  // The company name's column is as wide as the name shown: in the C locale
  // its byte 0x82 (a C1 control there) is escaped.
  const auto table = [](const std::string& sound_name, std::size_t name_width) {
    const auto padded = [name_width](const std::string& cell) {
      return cell + std::string(name_width - cell.size(), ' ');
    };
    const auto row = [&](std::vector<std::string> cells) {
      const std::size_t widths[] = {9, 12, 6, 9, name_width, 7, 11, 5, 9};
      std::string line;
      for (std::size_t i = 0; i < cells.size(); ++i) {
        std::string cell = cells[i];
        if (i + 1 < cells.size()) {
          const std::size_t shown = i == 4 && cell == sound_name ? name_width : cell.size();
          const std::string padding(widths[i] - shown, ' ');
          cell = i == 3 ? padding + cell : cell + padding;
        }
        line += (i == 0 ? "" : "  ") + cell;
      }
      while (!line.empty() && line.back() == ' ') line.pop_back();
      return line + "\n";
    };
    (void)padded;
    return row({"DIRECTORY", "CONTROL FILE", "NUMEMP", "COMPANIES", "COMPANY NAME", "COPY ID",
                "DISK NUMBER", "USERS", "OUTCOME", "CAUSE"}) +
           row({"damaged", "CONTROLE.OVL", "1", "", "", "", "", "", "fails",
                "Error DBFNTX/1012  Corruption detected: firmas.dat"}) +
           row({"empty", "-", "", "", "", "", "", "", "not found",
                "no control file: neither CONTROLE.OVL nor CONTROLE.IC found"}) +
           row({"locked", "CONTROLE.OVL", "1", "", "", "", "", "", "fails",
                "FIRMAS.DAT is held by another program"}) +
           row({"lower", "controle.ovl", "3", "3", "Ferragens Sul", "QM-7", "99", "", "ok", ""}) +
           row({"no-name", "CONTROLE.OVL", "1", "3", "", "", "", "", "fails",
                "Error BASE/1003  Variable does not exist: NOMEMP1001"}) +
           row({"no-table", "CONTROLE.IC", "1", "", "X", "Y", "2", "", "not found",
                "no companies table: FIRMAS.DAT not found"}) +
           row({"sound", "CONTROLE.OVL", "12", "3", sound_name, "3.05-A", "4711-0815", "5", "ok",
                ""}) +
           row({"nowhere", "-", "", "", "", "", "", "", "unknown", "no such directory"});
  };

  ToolRun in_c = inventory(dirs);
  EXPECT_EQ(in_c.exit_code, tools::kNotAllClean) << in_c.err;
  EXPECT_EQ(in_c.err, "");
  EXPECT_EQ(in_c.out, table("Padaria S\xC6o Jos\\x82", 19));

  ToolRun in_utf8 = inventory(dirs, {"LC_ALL=C.UTF-8"});
  EXPECT_EQ(in_utf8.out, table("Padaria S\u00E3o Jos\u00E9", 16));
  expect_unchanged();
}

TEST_F(Inventory, PrintsOneJsonLineInUtf8PerInstallationFoundUnderAFolder) {
  // Where the report stops, the values it has not shown yet are null.
  const std::string stopped =
      R"("company_name":null,"copy_id":null,"disk_number":null,"users":null,"outcome":"fails",)"
      R"("report_exit":1,)";
  const std::string done = R"("outcome":"ok","report_exit":0,"report_says":null,"cause":null})";
  const std::vector<std::string> expected = {
      R"({"directory":"./damaged","directory_bytes":null,"control_file":"CONTROLE.OVL",)"
      R"("numemp":1,"companies":null,)" + stopped +
          R"x("report_says":"Error DBFNTX/1012  Corruption detected: firmas.dat Arguments: ()",)x"
          R"("cause":"Error DBFNTX/1012  Corruption detected: firmas.dat"})",
      R"({"directory":"./locked","directory_bytes":null,"control_file":"CONTROLE.OVL",)"
      R"("numemp":1,"companies":null,)" + stopped +
          R"x("report_says":"Error DBCMD/2001  Workarea not in use: go_top Arguments: ()",)x"
          R"("cause":"FIRMAS.DAT is held by another program"})",
      R"({"directory":"./lower","directory_bytes":null,"control_file":"controle.ovl",)"
      R"("numemp":3,"companies":3,"company_name":"Ferragens Sul","copy_id":"QM-7",)"
      R"("disk_number":"99","users":null,)" + done,
      R"({"directory":"./no-name","directory_bytes":null,"control_file":"CONTROLE.OVL",)"
      R"("numemp":1,"companies":3,)" + stopped +
          R"x("report_says":"Error BASE/1003  Variable does not exist: NOMEMP1001 Arguments: ()",)x"
          R"("cause":"Error BASE/1003  Variable does not exist: NOMEMP1001"})",
      R"({"directory":"./no-table","directory_bytes":null,"control_file":"CONTROLE.IC",)"
      R"("numemp":1,"companies":null,"company_name":"X","copy_id":"Y","disk_number":"2",)"
      R"("users":null,"outcome":"not found","report_exit":0,)"
      "\"report_says\":\"Firmas.dat n\u00E3o encontrado\","
      R"("cause":"no companies table: FIRMAS.DAT not found"})",
      R"({"directory":"./sound","directory_bytes":null,"control_file":"CONTROLE.OVL",)"
      "\"numemp\":12,\"companies\":3,\"company_name\":\"Padaria S\u00E3o Jos\u00E9\","
      R"("copy_id":"3.05-A","disk_number":"4711-0815","users":5,)" + done,
  };
  // JSON is UTF-8 whatever the locale.
  for (const std::vector<std::string>& environment :
       {std::vector<std::string>{}, std::vector<std::string>{"LC_ALL=C.UTF-8"}}) {
    ToolRun run = inventory({"--json", "--recursive", "."}, environment);
    EXPECT_EQ(run.exit_code, tools::kNotAllClean) << run.err;
    EXPECT_EQ(run.err, "");
    std::vector<std::string> lines;
    for (std::size_t start = 0, end; start < run.out.size(); start = end + 1) {
      end = run.out.find('\n', start);
      lines.push_back(run.out.substr(start, end - start));
    }
    EXPECT_EQ(lines, expected);
  }
  expect_unchanged();
}

// Separated values for scripts: one line of headings, then a line for each
// installation, every field in its place. TSV escapes what would end a
// field or a line, CSV quotes it and keeps every byte; texts follow the
// locale, or stay bytes.
TEST_F(Inventory, WritesTabAndCommaSeparatedValuesOneLineEach) {
  const std::string odd = "odd\t\"dir\",x\\y";
  std::filesystem::create_directory(root_.file(odd));
  for (const char* file : {"CONTROLE.OVL", "FIRMAS.DAT"}) {
    std::filesystem::copy_file(root_.file(std::string("sound/") + file),
                               root_.file(odd + "/" + file));
  }
  const std::vector<std::string> dirs = {"sound", "lower", "no-name", odd};
  const std::string sound_rest =
      "\tCONTROLE.OVL\t12\t3\tPadaria S\xC6o Jos\\x82\t3.05-A\t4711-0815\t5\tok\t0\t\t\n";
  const std::string no_name = "Error BASE/1003  Variable does not exist: NOMEMP1001";
  const std::string tsv =
      "directory\tdirectory_bytes\tcontrol_file\tnumemp\tcompanies\tcompany_name\tcopy_id\t"
      "disk_number\tusers\toutcome\treport_exit\treport_says\tcause\n"
      "sound\t" + sound_rest +
      "lower\t\tcontrole.ovl\t3\t3\tFerragens Sul\tQM-7\t99\t\tok\t0\t\t\n"
      "no-name\t\tCONTROLE.OVL\t1\t3\t\t\t\t\tfails\t1\t" + no_name + " Arguments: ()\t" +
      no_name + "\n"
      "odd\\t\"dir\",x\\\\y\t" + sound_rest;
  const std::string sound_csv =
      ",CONTROLE.OVL,12,3,Padaria S\u00E3o Jos\u00E9,3.05-A,4711-0815,5,ok,0,,\n";
  const std::string csv =
      "directory,directory_bytes,control_file,numemp,companies,company_name,copy_id,disk_number,"
      "users,outcome,report_exit,report_says,cause\n"
      "sound," + sound_csv +
      "lower,,controle.ovl,3,3,Ferragens Sul,QM-7,99,,ok,0,,\n"
      "no-name,,CONTROLE.OVL,1,3,,,,,fails,1," + no_name + " Arguments: ()," + no_name + "\n"
      "\"odd\t\"\"dir\"\",x\\y\"," + sound_csv;
  struct Case {
    std::vector<std::string> options;
    std::vector<std::string> environment;
    std::string out;
  };
  const Case cases[] = {
      {{"--format", "tsv"}, {}, tsv},
      {{"--format=tsv", "--bytes"}, {"LC_ALL=C.UTF-8"}, tsv},
      {{"--format", "csv"}, {"LC_ALL=C.UTF-8"}, csv},
  };
  for (const Case& c : cases) {
    std::vector<std::string> arguments = c.options;
    arguments.insert(arguments.end(), dirs.begin(), dirs.end());
    ToolRun run = inventory(arguments, c.environment);
    EXPECT_EQ(run.exit_code, tools::kNotAllClean) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out, c.out) << c.options[0];
  }
  expect_unchanged();
}

// Names that are not UTF-8 look alike in JSON, each bad byte a U+FFFD as a
// third name holds it; their bytes come back in base64, and a UTF-8 name
// needs none.
TEST_F(Inventory, GivesTheBytesOfANameThatIsNotUtf8) {
  const struct {
    std::string name;
    const char* bytes;
  } names[] = {
      {"Com\xE9rcio", "\"Q29t6XJjaW8=\""},
      {"Com\x82rcio", "\"Q29tgnJjaW8=\""},
      {"Com\xEF\xBF\xBDrcio", "null"},
  };
  for (const auto& n : names) {
    SCOPED_TRACE(n.bytes);
    std::filesystem::create_directory(root_.file(n.name));
    for (const char* file : {"CONTROLE.OVL", "FIRMAS.DAT"}) {
      std::filesystem::copy_file(root_.file(std::string("sound/") + file),
                                 root_.file(n.name + "/" + file));
    }
    ToolRun run = inventory({"--json", n.name});
    EXPECT_EQ(run.exit_code, 0) << run.err;
    EXPECT_EQ(run.out.substr(0, run.out.find(",\"control_file\"")),
              "{\"directory\":\"Com\xEF\xBF\xBDrcio\",\"directory_bytes\":" +
                  std::string(n.bytes))
        << run.out;
  }
}

TEST_F(Inventory, EndsWithZeroOnlyWhenEveryInstallationReadCleanly) {
  ToolRun clean = inventory({"--json", "sound", "lower"});
  EXPECT_EQ(clean.exit_code, 0) << clean.err;
  EXPECT_EQ(std::count(clean.out.begin(), clean.out.end(), '\n'), 2);

  ToolRun none_found = inventory({"--recursive", "empty"});
  EXPECT_EQ(none_found.exit_code, tools::kNotAllClean);
  EXPECT_EQ(none_found.err, "quillmark-control: empty: no installation found (no directory holding "
                            "CONTROLE.OVL, CONTROLE.IC or FIRMAS.DAT)\n");
  expect_unchanged();
}

// A numeric option takes both ends of its range and shows the same; one
// past an end is refused with the range, and nothing is read.
TEST_F(Inventory, NumericOptionsTakeTheEndsOfTheirRangesAndNothingPast) {
  const ToolRun plain = inventory({"--json", "-r", "sound"});
  ASSERT_EQ(plain.exit_code, 0) << plain.err;
  struct Case {
    std::vector<std::string> options;
    std::string refusal;  // empty: taken
  };
  const Case cases[] = {
      {{"--jobs", "1"}, ""},
      {{"--jobs", "64"}, ""},
      {{"--jobs", "0"}, "--jobs: a whole number from 1 to 64 is needed, not \"0\""},
      {{"--jobs", "65"}, "--jobs: a whole number from 1 to 64 is needed, not \"65\""},
      {{"--max-depth", "0"}, ""},
      {{"--max-depth", "1000000"}, ""},
      {{"--max-depth", "1000001"},
       "--max-depth: a whole number from 0 to 1000000 is needed, not \"1000001\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.options[0] + " " + c.options[1]);
    std::vector<std::string> options = c.options;
    options.insert(options.end(), {"--json", "-r", "sound"});
    const ToolRun run = inventory(options);
    if (c.refusal.empty()) {
      EXPECT_EQ(run.exit_code, 0) << run.err;
      EXPECT_EQ(run.out, plain.out);
    } else {
      EXPECT_EQ(run.exit_code, tools::kBadArguments);
      EXPECT_NE(run.err.find("inventory: " + c.refusal), std::string::npos) << run.err;
      EXPECT_EQ(run.out, "");
    }
  }
  expect_unchanged();
}

// A directory that is one the walk is already inside (here through a bind
// mount, in a mount namespace of the run's own) is passed over with a line
// on the error stream; what lies in it is read once, and the run does not
// fail for it.
TEST_F(Inventory, PassesOverADirectoryTheWalkIsAlreadyInside) {
  std::filesystem::create_directory(root_.file("sound/again"));
  const std::string mount_then_run = "mount --bind \"$0\" \"$1\" && shift && exec \"$@\"";
  const ToolRun run = testing_support::run_program(
      "/usr/bin/unshare",
      {"-m", "/bin/sh", "-c", mount_then_run, root_.file("sound"), root_.file("sound/again"),
       QM_BINARY_DIR "/quillmark-control", "inventory", "--json", "-r", "sound"},
      root_.path());
  if (run.exit_code != 0 && run.out.empty()) GTEST_SKIP() << "no bind mount here: " << run.err;
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 1) << run.out;
  EXPECT_EQ(run.err,
            "quillmark-control: sound/again: file system loop: the same directory as sound; not "
            "searched again\n");
}

// The table waits for its widths in memory: a locked-down machine whose
// temporary directory cannot take a file still gets it.
TEST_F(Inventory, MakesTheTableWithoutATemporaryFile) {
  const std::string not_a_directory = root_.file("sound/trace.log");
  ToolRun run = inventory({"sound", "lower"}, {"TMPDIR=" + not_a_directory});
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 3) << run.out;
}

// A folder that holds installations only in the directories below it is
// read as given, and the cause says what was likely meant. The report
// there says its control file is not found and ends with 0, and so does
// the inventory, unless that counts as a failure.
TEST_F(Inventory, AFolderOfInstallationsPointsToRecursive) {
  ToolRun run = inventory({".", "empty"});
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(run.out,
            "DIRECTORY  CONTROL FILE  NUMEMP  COMPANIES  COMPANY NAME  COPY ID  DISK NUMBER  USERS  "
            "OUTCOME    CAUSE\n"
            ".          -                                                                           "
            "not found  no control file: neither CONTROLE.OVL nor CONTROLE.IC found; did you mean "
            "--recursive?\n"
            "empty      -                                                                           "
            "not found  no control file: neither CONTROLE.OVL nor CONTROLE.IC found\n");
  EXPECT_EQ(inventory({"--not-found-fails", ".", "empty"}).exit_code, tools::kNotAllClean);
  EXPECT_EQ(inventory({"--not-found-fails", "sound"}).exit_code, 0);
}

// A control file of `count` one-letter text variables V000000, V000001,
// ...: each record a 32-byte header (the name in 11 bytes, the type byte
// 'C' with its high bit, the value's length at byte 16) and the value with
// its zero byte; the byte 0x1A ends the file.
void write_many_variables(const std::string& path, int count) {
  std::string bytes;
  for (int i = 0; i < count; ++i) {
    std::string header(32, '\0');
    std::string name = std::to_string(1000000 + i);
    name[0] = 'V';
    header.replace(0, name.size(), name);
    header[11] = static_cast<char>(0xC3);
    header[16] = 2;
    bytes += header + "x" + std::string(1, '\0');
  }
  bytes += '\x1A';
  testing_support::write_file(path, bytes);
}

// Exhausted memory while one installation is read fails that installation
// only: the ones after it are still read and shown.
TEST_F(Inventory, AnInstallationThatExhaustsMemoryFailsAloneWithOutOfMemory) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "the sanitizer reserves more address space than the limit allows";
#endif
  // 300,000 variables take some 50 MB; the limit is 30 MB of address
  // space, where an ordinary installation takes less than 8 MB.
  std::filesystem::create_directory(root_.file("huge"));
  write_many_variables(root_.file("huge/CONTROLE.OVL"), 300000);
  const std::string command =
      "ulimit -v 30000 && exec '" QM_BINARY_DIR "/quillmark-control' inventory --json sound huge "
      "lower";
  ToolRun run = testing_support::run_program("/bin/sh", {"-c", command}, root_.path());
  EXPECT_EQ(run.exit_code, tools::kNotAllClean) << run.err;
  EXPECT_EQ(run.err, "");
  const std::string none =
      R"("numemp":null,"companies":null,"company_name":null,"copy_id":null,"disk_number":null,)"
      R"("users":null,)";
  EXPECT_EQ(run.out,
            "{\"directory\":\"sound\",\"directory_bytes\":null,\"control_file\":\"CONTROLE.OVL\","
            "\"numemp\":12,\"companies\":3,\"company_name\":\"Padaria S\u00E3o Jos\u00E9\","
            "\"copy_id\":\"3.05-A\",\"disk_number\":\"4711-0815\",\"users\":5,\"outcome\":\"ok\","
            "\"report_exit\":0,\"report_says\":null,\"cause\":null}\n"
            R"({"directory":"huge","directory_bytes":null,"control_file":"CONTROLE.OVL",)" + none +
            R"("outcome":"unknown","report_exit":null,"report_says":null,"cause":"out of memory"})"
            "\n"
            R"({"directory":"lower","directory_bytes":null,"control_file":"controle.ovl",)"
            R"("numemp":3,"companies":3,"company_name":"Ferragens Sul","copy_id":"QM-7",)"
            R"("disk_number":"99","users":null,"outcome":"ok","report_exit":0,"report_says":null,)"
            R"("cause":null})" "\n");
  expect_unchanged();
}

// Each JSON line's directory and company name, in the order printed.
std::vector<std::pair<std::string, std::string>> directories_and_names(const std::string& out) {
  const auto field = [](const std::string& line, const std::string& name) {
    const std::string key = "\"" + name + "\":\"";
    const std::size_t start = line.find(key);
    if (start == std::string::npos) return std::string("-");
    const std::size_t from = start + key.size();
    return line.substr(from, line.find("\",\"", from) - from);
  };
  std::vector<std::pair<std::string, std::string>> found;
  for (std::size_t start = 0, end; start < out.size(); start = end + 1) {
    end = out.find('\n', start);
    const std::string line = out.substr(start, end - start);
    found.emplace_back(field(line, "directory"), field(line, "company_name"));
  }
  return found;
}

// Names that a file-name rule would take apart or fold: a backslash, a
// colon, a letter case that another directory shares. Each is the plain
// path it is; the files beside a directory and a directory of a like name
// never stand in for it.
TEST_F(Inventory, ReadsTheDirectoryItIsGivenWhateverItsNameHolds) {
  const std::vector<std::string> rest = {"NVERSAO1=V", "NO_HD=1"};
  const std::vector<std::pair<std::string, std::string>> installations = {
      {"odd/CASE", "Upper"}, {"odd/case", "Lower"}, {"odd/site/1", "Slash"},
      {"odd/site\\1", "Backslash"}, {"odd/x:", "Colon"}};
  for (const auto& [directory, name] : installations) {
    std::vector<std::string> variables = {"NUMEMP=1", "NOMEMP1001=" + name};
    variables.insert(variables.end(), rest.begin(), rest.end());
    make(directory, "CONTROLE.OVL", "FIRMAS.DAT", variables);
  }
  // What a colon taken for a drive would read instead.
  for (const char* file : {"CONTROLE.OVL", "FIRMAS.DAT"}) {
    std::filesystem::copy_file(root_.file(std::string("odd/site/1/") + file),
                               root_.file(std::string("odd/x:") + file));
  }

  ToolRun named = inventory({"--json", "odd/site\\1", "odd/x:", "odd/case"});
  EXPECT_EQ(named.exit_code, 0) << named.err;
  EXPECT_EQ(directories_and_names(named.out),
            (std::vector<std::pair<std::string, std::string>>{
                {"odd/site\\\\1", "Backslash"}, {"odd/x:", "Colon"}, {"odd/case", "Lower"}}));

  ToolRun searched = inventory({"--json", "--recursive", "odd"});
  EXPECT_EQ(searched.exit_code, 0) << searched.err;
  EXPECT_EQ(directories_and_names(searched.out),
            (std::vector<std::pair<std::string, std::string>>{{"odd/CASE", "Upper"},
                                                              {"odd/case", "Lower"},
                                                              {"odd/site/1", "Slash"},
                                                              {"odd/site\\\\1", "Backslash"},
                                                              {"odd/x:", "Colon"}}));
}

// A directory whose listing fails is named with the reason, not taken for
// one that lacks a control file.
TEST_F(Inventory, SaysWhyADirectoryCannotBeRead) {
#ifndef QM_FAULTS
  GTEST_SKIP() << "the failure plan is in the tests' build only";
#endif
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"opendir:1:EACCES", "Permission denied"},
      {"opendir:1:ENOMEM", "out of memory"},
      {"readdir:1:EIO", "Input/output error"},
  };
  for (const auto& [fault, reason] : cases) {
    ToolRun run = inventory({"sound"}, {"QM_FAULT=" + fault});
    EXPECT_EQ(run.exit_code, tools::kNotAllClean) << fault;
    EXPECT_NE(run.out.find("\nsound      -  "), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("  unknown  cannot read the directory: " + reason + "\n"),
              std::string::npos)
        << fault << "\n"
        << run.out;
  }
  expect_unchanged();
}

// A directory name can hold any byte but "/" and NUL. Its controls, C1
// ones included (CSI 0x9B, NEL 0x85, which a terminal obeys as ESC [ and a
// line break), are shown as \xNN: as UTF-8 characters in a UTF-8 locale,
// as raw bytes in any other, and as \u00NN in JSON. The company name's
// code page 850 bytes 0x80-0x9F are C1 controls too where they stay bytes.
TEST_F(Inventory, ShowsTheControlsOfNamesAndTextsEscaped) {
  const std::string utf8_name = "utf8\xC2\x9B" "31m\xC2\x85" "end";
  const std::string raw_name = "raw\x9B" "2J\x85" "end";
  for (const std::string& name : {utf8_name, raw_name}) {
    std::filesystem::create_directory(root_.file(name));
    for (const char* file : {"CONTROLE.OVL", "FIRMAS.DAT"}) {
      std::filesystem::copy_file(root_.file(std::string("sound/") + file),
                                 root_.file(name + "/" + file));
    }
  }
  struct Case {
    std::vector<std::string> environment;
    std::vector<std::string> options;
    std::vector<std::string> shown;  // each name as shown, then the company name
  };
  const Case cases[] = {
      {{},
       {},
       {"utf8\xC2\\x9B31m\xC2\\x85end  ", "raw\\x9B2J\\x85end  ", "Padaria S\xC6o Jos\\x82  "}},
      {{"LC_ALL=C.UTF-8"},
       {},
       {"utf8\\xC2\\x9B31m\\xC2\\x85end  ", "raw\\x9B2J\\x85end  ",
        "Padaria S\u00E3o Jos\u00E9  "}},
      {{"LC_ALL=C.UTF-8"},
       {"--json"},
       {R"({"directory":"utf8\u009b31m\u0085end",)", "{\"directory\":\"raw\uFFFD2J\uFFFDend\",",
        "\"company_name\":\"Padaria S\u00E3o Jos\u00E9\""}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> arguments = c.options;
    arguments.insert(arguments.end(), {"--", utf8_name, raw_name});
    ToolRun run = inventory(arguments, c.environment);
    SCOPED_TRACE(run.out);
    EXPECT_EQ(run.exit_code, 0) << run.err;
    for (const std::string& shown : c.shown) EXPECT_NE(run.out.find(shown), std::string::npos) << shown;
    for (const char* raw : {"\x9B", "\x85", "\x82"}) {
      EXPECT_EQ(run.out.find(raw), std::string::npos) << "a raw control byte";
    }
  }
}

// The companies table without its control file: an installation that has
// lost it, listed with that error and counted in the exit code.
TEST_F(Inventory, ListsAnInstallationThatHasLostItsControlFile) {
  std::filesystem::create_directories(root_.file("lost/table-only"));
  std::filesystem::copy_file(root_.file("sound/FIRMAS.DAT"), root_.file("lost/table-only/firmas.dat"));
  std::filesystem::create_directories(root_.file("lost/nothing"));

  ToolRun run = inventory({"--recursive", "lost"});
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.out,
            "DIRECTORY        CONTROL FILE  NUMEMP  COMPANIES  COMPANY NAME  COPY ID  DISK NUMBER  "
            "USERS  OUTCOME    CAUSE\n"
            "lost/table-only  -                                                                      "
            "     not found  no control file: neither CONTROLE.OVL nor CONTROLE.IC found\n");
}

// The hint is for a directory without a control file only: another
// failure of a directory that holds installations below it keeps its own
// words.
TEST_F(Inventory, OnlyAMissingControlFilePointsToRecursive) {
  make("outer", "CONTROLE.OVL", "FIRMAS.DAT", {"NUMEMP=1", "NOMEMP1001=X", "NVERSAO1=Y", "NO_HD=2"});
  std::filesystem::resize_file(root_.file("outer/FIRMAS.DAT"), 20);
  make("outer/inner", "CONTROLE.OVL", "FIRMAS.DAT",
       {"NUMEMP=1", "NOMEMP1001=X", "NVERSAO1=Y", "NO_HD=2"});
  ToolRun run = inventory({"outer"});
  EXPECT_EQ(run.exit_code, tools::kNotAllClean);
  EXPECT_NE(run.out.find("Corruption detected: firmas.dat"), std::string::npos) << run.out;
  EXPECT_EQ(run.out.find("recursive"), std::string::npos) << run.out;
}

// The C1 controls of a name, U+0080 to U+009F, are escaped in JSON to the
// last of them; U+00A0 after them is a character.
TEST_F(Inventory, JsonEscapesTheWholeC1Range) {
  const std::string name = "c1\xC2\x80\xC2\x9F\xC2\xA0" "end";
  std::filesystem::create_directory(root_.file(name));
  for (const char* file : {"CONTROLE.OVL", "FIRMAS.DAT"}) {
    std::filesystem::copy_file(root_.file(std::string("sound/") + file),
                               root_.file(name + "/" + file));
  }
  ToolRun run = inventory({"--json", "--", name}, {"LC_ALL=C.UTF-8"});
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_NE(run.out.find(R"({"directory":"c1\u0080\u009f)" "\xC2\xA0" "end\","),
            std::string::npos)
      << run.out;
}

}  // namespace
}  // namespace tools_test
