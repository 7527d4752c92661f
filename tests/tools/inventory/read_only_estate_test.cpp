// The inventory on installations it may only read, run as an ordinary
// user (uid 65534): a copy that another user owns, and one on a read-only
// mount. It opens nothing for writing, and it tells that the report, which
// opens the companies table for reading and writing, fails there, with
// the report's line and the cause. A file the user may not read is named
// as such, not as one that another program holds. Changing the user takes root, and the
// mount a mount namespace of one's own: skipped where either is missing.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "support/directory_state.h"
#include "support/process_runner.h"
#include "support/test_support.h"
#include "tools/run_tool.h"

namespace tools_test {
namespace {

namespace fs = std::filesystem;
using testing_support::TempDir;

constexpr const char* kNobody = "65534";
const std::string kTool = QM_BINARY_DIR "/quillmark-control";
const std::string kReport = QM_BINARY_DIR "/quillmark";

// The words that run a program as the ordinary user, no group kept.
std::vector<std::string> as_nobody(const std::string& program) {
  return {"setpriv", "--reuid=" + std::string(kNobody), "--regid=" + std::string(kNobody),
          "--clear-groups", "--", program};
}

ToolRun run_as_nobody(const std::string& program, const std::vector<std::string>& arguments,
                      const std::string& directory) {
  std::vector<std::string> words = as_nobody(program);
  words.insert(words.end(), arguments.begin(), arguments.end());
  const std::string setpriv = words.front();
  words.erase(words.begin());
  return testing_support::run_program("/usr/bin/" + setpriv, words, directory);
}

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  for (std::size_t start = 0, end; start < text.size(); start = end + 1) {
    end = text.find('\n', start);
    lines.push_back(text.substr(start, end - start));
  }
  return lines;
}

bool can_change_user() { return ::geteuid() == 0 && fs::exists("/usr/bin/setpriv"); }

class ReadOnlyEstate : public testing::Test {
 protected:
  void SetUp() override {
    if (!can_change_user()) GTEST_SKIP() << "changing the user takes root and setpriv";
    // The ordinary user reaches the estate; what it may do in each
    // installation is set below.
    fs::permissions(root_.path(), fs::perms(0755));
  }

  // An installation made by the companion itself, owned by root, its files
  // readable by everybody (`mode`) and its directory writable by root alone.
  std::string make(const std::string& name, fs::perms mode = fs::perms(0644)) {
    const std::string dir = root_.file(name);
    fs::create_directory(dir);
    EXPECT_EQ(run_tool({"write", "CONTROLE.OVL", "NUMEMP=12", "NOMEMP1001=Empresa", "NVERSAO1=V1",
                        "NO_HD=77", "NO_US1=5"},
                       dir).exit_code,
              0);
    EXPECT_EQ(run_tool({"companies", "FIRMAS.DAT", "A", "B", "C"}, dir).exit_code, 0);
    fs::permissions(dir, fs::perms(0755));
    for (const char* file : {"CONTROLE.OVL", "FIRMAS.DAT"}) fs::permissions(dir + "/" + file, mode);
    return dir;
  }

  // The same, owned by the ordinary user: all of it is the user's to write.
  std::string make_owned(const std::string& name) {
    const std::string dir = make(name);
    for (const std::string& path : {dir, dir + "/CONTROLE.OVL", dir + "/FIRMAS.DAT"}) {
      EXPECT_EQ(::chown(path.c_str(), 65534, 65534), 0) << path;
    }
    return dir;
  }

  TempDir root_;
};

const std::string kRead =
    R"("numemp":12,"companies":3,"company_name":"Empresa","copy_id":"V1","disk_number":"77",)"
    R"("users":5,"outcome":"ok","report_exit":0,"report_says":null,"cause":null})";
// The report stops at the table, having shown NUMEMP alone.
const std::string kStoppedAtTable =
    R"("numemp":12,"companies":null,"company_name":null,"copy_id":null,"disk_number":null,)"
    R"("users":null,"outcome":"fails","report_exit":1,)"
    R"x("report_says":"Error DBCMD/2001  Workarea not in use: go_top Arguments: ()",)x";
const std::string kNotWritable =
    R"("cause":"FIRMAS.DAT cannot be opened for writing: permission denied"})";

TEST_F(ReadOnlyEstate, CountsACopyItMayOnlyReadAndSaysWhereTheReportStops) {
  make_owned("own");
  make("copy");
  make("table-unreadable");
  fs::permissions(root_.file("table-unreadable/FIRMAS.DAT"), fs::perms(0600));
  make("control-unreadable");
  fs::permissions(root_.file("control-unreadable/CONTROLE.OVL"), fs::perms(0600));
  std::map<std::string, std::map<std::string, testing_support::FileState>> before;
  for (const char* d : {"own", "copy", "table-unreadable", "control-unreadable"}) {
    before[d] = testing_support::directory_state(root_.file(d));
  }

  ToolRun json = run_as_nobody(
      kTool, {"inventory", "--json", "own", "copy", "table-unreadable", "control-unreadable"},
      root_.path());
  EXPECT_EQ(json.exit_code, 1) << json.err;
  EXPECT_EQ(json.err, "");
  const std::string head = R"("directory_bytes":null,"control_file":"CONTROLE.OVL",)";
  EXPECT_EQ(lines_of(json.out),
            (std::vector<std::string>{
                R"({"directory":"own",)" + head + kRead,
                R"({"directory":"copy",)" + head + kStoppedAtTable + kNotWritable,
                R"({"directory":"table-unreadable",)" + head + kStoppedAtTable +
                    R"("cause":"FIRMAS.DAT cannot be read: permission denied"})",
                R"({"directory":"control-unreadable",)" + head +
                    R"("numemp":null,"companies":null,"company_name":null,"copy_id":null,)"
                    R"("disk_number":null,"users":null,"outcome":"fails","report_exit":1,)"
                    R"x("report_says":"Error BASE/1003  Variable does not exist: NUMEMP )x"
                    R"x(Arguments: ()","cause":"CONTROLE.OVL cannot be read: permission denied"})x"}));

  ToolRun table = run_as_nobody(kTool, {"inventory", "own", "copy"}, root_.path());
  EXPECT_EQ(table.exit_code, 1) << table.err;
  EXPECT_EQ(table.out,
            "DIRECTORY  CONTROL FILE  NUMEMP  COMPANIES  COMPANY NAME  COPY ID  DISK NUMBER  USERS  "
            "OUTCOME  CAUSE\n"
            "own        CONTROLE.OVL  12              3  Empresa       V1       77           5      "
            "ok\n"
            "copy       CONTROLE.OVL  12                                                            "
            "fails    FIRMAS.DAT cannot be opened for writing: permission denied\n");

  // What the inventory says of the report holds.
  EXPECT_EQ(run_as_nobody(kReport, {"//GT:std"}, root_.file("own")).exit_code, 0);
  EXPECT_EQ(run_as_nobody(kReport, {"//GT:std"}, root_.file("copy")).exit_code, 1);

  ToolRun listed = run_as_nobody(kTool, {"list", "control-unreadable/CONTROLE.OVL"}, root_.path());
  EXPECT_EQ(listed.exit_code, 1);
  EXPECT_EQ(listed.err,
            "quillmark-control: control-unreadable/CONTROLE.OVL: cannot open: permission denied\n");

  for (const auto& [d, state] : before) {
    EXPECT_TRUE(testing_support::directory_state(root_.file(d)) == state) << d << " changed";
  }
}

TEST_F(ReadOnlyEstate, CountsAnInstallationOnAReadOnlyMount) {
  // The user's own installation, which only the mount keeps from writing.
  const std::string source = make_owned("source");
  const std::string mounted = root_.file("mounted");
  fs::create_directory(mounted);
  const std::string mount = "mount --bind \"$0\" \"$1\" && mount -o remount,bind,ro \"$1\"";
  ToolRun probe = testing_support::run_program("/usr/bin/unshare", {"-m", "/bin/sh", "-c", mount,
                                                                    source, mounted},
                                               root_.path());
  if (probe.exit_code != 0) GTEST_SKIP() << "no read-only mount here: " << probe.err;

  // In a mount namespace of its own, mounted read-only, then run as the
  // ordinary user: "$2" and on are the command.
  const auto in_read_only_mount = [&](const std::string& program,
                                      const std::vector<std::string>& arguments) {
    std::vector<std::string> words = {"-m", "/bin/sh", "-c",
                                      mount + " && cd \"$1\" && shift && exec \"$@\"", source,
                                      mounted};
    for (const std::string& w : as_nobody(program)) words.push_back(w);
    words.insert(words.end(), arguments.begin(), arguments.end());
    return testing_support::run_program("/usr/bin/unshare", words, root_.path());
  };
  ToolRun json = in_read_only_mount(kTool, {"inventory", "--json", "."});
  EXPECT_EQ(json.exit_code, 1) << json.err;
  EXPECT_EQ(json.out,
            R"({"directory":".","directory_bytes":null,"control_file":"CONTROLE.OVL",)" +
                kStoppedAtTable +
                R"("cause":"FIRMAS.DAT cannot be opened for writing: read-only file system"})"
                "\n");
  EXPECT_EQ(in_read_only_mount(kReport, {"//GT:std"}).exit_code, 1);
  // The same installation, mounted as it is, is the report's to read.
  EXPECT_EQ(run_as_nobody(kReport, {"//GT:std"}, source).exit_code, 0);
}

}  // namespace
}  // namespace tools_test
