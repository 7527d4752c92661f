// The files quillmark-control writes, run as built: whatever stops it, the
// directory holds the old file (or none) or the whole new one, and nothing
// else it made.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "support/append_only.h"
#include "support/held_file.h"
#include "support/process_runner.h"
#include "support/test_support.h"
#include "tools/run_tool.h"
#include "tools/shared/exit_codes.h"

namespace tools_test {
namespace {

using testing_support::read_file;
using testing_support::TempDir;
using testing_support::write_file;

const std::string kTool = QM_BINARY_DIR "/quillmark-control";
const std::string kOld = "the old file";

// A writing command and the file it writes.
struct Writer {
  std::string file;
  std::vector<std::string> arguments;  // --force included
};

const std::vector<Writer>& writers() {
  static const std::vector<Writer> all = {
      {"CONTROLE.OVL", {"write", "CONTROLE.OVL", "--force", "NUMEMP=12", "NOMEMP1001=Padaria",
                        "NVERSAO1=QM-2000-0457", "NO_HD=48213", "NO_US1=5", "VALOR:N=12.5"}},
      {"FIRMAS.DAT", {"companies", "FIRMAS.DAT", "--force", "--count", "5000", "Padaria|Campinas"}},
  };
  return all;
}

// The names in the directory, sorted.
std::vector<std::string> names_in(const TempDir& dir) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

// What an undisturbed run writes, made once per writer.
const std::string& whole_new(const Writer& w) {
  static std::map<std::string, std::string> made;
  if (!made.count(w.file)) {
    TempDir dir;
    ToolRun run = run_tool(w.arguments, dir.path(), {"SOURCE_DATE_EPOCH=976752000"});
    EXPECT_EQ(run.exit_code, 0) << run.err;
    made[w.file] = read_file(dir.file(w.file));
  }
  return made[w.file];
}

// Runs the command through the shell with a file size limit of 0: every
// write that would grow a file is refused. The test's own capture of
// standard error is such a file, so what the command says and its exit
// code come through a pipe, on standard output.
ToolRun run_limited(const std::vector<std::string>& arguments, const TempDir& dir) {
  std::string command = "{ (ulimit -f 0; exec \"$0\"";
  for (std::size_t i = 0; i < arguments.size(); ++i) command += " \"$" + std::to_string(i + 1) + "\"";
  command += ") 2>&1; echo \"exit $?\"; } | cat";
  std::vector<std::string> shell_arguments = {"-c", command, kTool};
  shell_arguments.insert(shell_arguments.end(), arguments.begin(), arguments.end());
  std::vector<std::string> environment;
#if defined(__SANITIZE_THREAD__)
  // The thread sanitizer's runtime writes a file of its own under TMPDIR
  // before the command's first line runs, and the limit would end it there;
  // where it cannot make that file it goes on without it.
  environment.push_back("TMPDIR=" + dir.file("no-such-directory"));
#endif
  ToolRun run = testing_support::run_program("/bin/sh", shell_arguments, dir.path().string(),
                                             environment);
  const auto last = run.out.rfind("exit ");
  if (last == std::string::npos) return run;
  run.exit_code = std::stoi(run.out.substr(last + 5));
  run.err = run.out.substr(0, last);
  run.out.clear();
  return run;
}

TEST(WrittenFiles, AFileSizeLimitIsAnErrorAndLeavesTheOldFileOrNone) {
  for (const Writer& w : writers()) {
    SCOPED_TRACE(w.file);
    TempDir dir;
    write_file(dir.file(w.file), kOld);
    ToolRun replacing = run_limited(w.arguments, dir);
    EXPECT_EQ(replacing.exit_code, tools::kFailed);
    EXPECT_EQ(replacing.err, "quillmark-control: " + w.file + ": cannot write: file too large\n");
    EXPECT_EQ(read_file(dir.file(w.file)), kOld);
    EXPECT_EQ(names_in(dir), std::vector<std::string>{w.file});

    std::filesystem::remove(dir.file(w.file));
    ToolRun creating = run_limited(w.arguments, dir);
    EXPECT_EQ(creating.exit_code, tools::kFailed) << creating.err;
    EXPECT_TRUE(names_in(dir).empty());
  }
}

TEST(WrittenFiles, AReplacedFileIsANewFileWithTheOldPermissionsAndItsOtherNamesKeepTheOldContents) {
  for (const Writer& w : writers()) {
    SCOPED_TRACE(w.file);
    TempDir dir;
    write_file(dir.file(w.file), kOld);
    std::filesystem::create_hard_link(dir.file(w.file), dir.file("other-name"));
    ::chmod(dir.file(w.file).c_str(), 0604);
    ToolRun run = run_tool(w.arguments, dir.path(), {"SOURCE_DATE_EPOCH=976752000"});
    ASSERT_EQ(run.exit_code, 0) << run.err;
    EXPECT_EQ(read_file(dir.file(w.file)), whole_new(w));
    EXPECT_EQ(read_file(dir.file("other-name")), kOld);
    struct stat info {};
    ASSERT_EQ(::stat(dir.file(w.file).c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0604u);
    EXPECT_EQ(names_in(dir), (std::vector<std::string>{w.file, "other-name"}));
  }
}

TEST(WrittenFiles, ForceReplacesOnlyARegularFile) {
  struct Case {
    const char* what;
    void (*make)(const TempDir& dir, const std::string& name, const std::string& outside);
  };
  const std::vector<Case> cases = {
      {"a link to a file elsewhere",
       [](const TempDir& dir, const std::string& name, const std::string& outside) {
         std::filesystem::create_symlink(outside, dir.file(name));
       }},
      {"a link to nothing",
       [](const TempDir& dir, const std::string& name, const std::string&) {
         std::filesystem::create_symlink(dir.file("nowhere"), dir.file(name));
       }},
      {"a FIFO",
       [](const TempDir& dir, const std::string& name, const std::string&) {
         ::mkfifo(dir.file(name).c_str(), 0600);
       }},
      {"a directory",
       [](const TempDir& dir, const std::string& name, const std::string&) {
         std::filesystem::create_directory(dir.file(name));
       }},
  };
  for (const Writer& w : writers()) {
    for (const Case& c : cases) {
      SCOPED_TRACE(w.file + " as " + c.what);
      TempDir dir;
      TempDir elsewhere;
      write_file(elsewhere.file("target"), kOld);
      c.make(dir, w.file, elsewhere.file("target"));
      const auto kind = std::filesystem::symlink_status(dir.file(w.file)).type();
      ToolRun run = run_tool(w.arguments, dir.path());
      EXPECT_EQ(run.exit_code, tools::kFailed);
      EXPECT_EQ(run.err, "quillmark-control: " + w.file + ": not a regular file; it is left as it is\n");
      EXPECT_EQ(std::filesystem::symlink_status(dir.file(w.file)).type(), kind);
      EXPECT_EQ(read_file(elsewhere.file("target")), kOld);
      EXPECT_EQ(names_in(dir).size(), 1u);
    }
  }
  // A device is no file to replace either.
  if (std::filesystem::exists("/dev/full")) {
    TempDir dir;
    ToolRun full = run_tool({"companies", "--force", "/dev/full", "--count", "1000"}, dir.path());
    EXPECT_EQ(full.exit_code, tools::kFailed);
    EXPECT_EQ(full.err, "quillmark-control: /dev/full: not a regular file; it is left as it is\n");
    EXPECT_TRUE(std::filesystem::is_character_file("/dev/full"));
  }
}

// The old file is taken with the lock an in-place write took: a file that
// another process holds is not replaced from under it.
TEST(WrittenFiles, ForceRefusesAFileThatAnotherProcessHolds) {
  for (const Writer& w : writers()) {
    SCOPED_TRACE(w.file);
    TempDir dir;
    write_file(dir.file(w.file), kOld);
    testing_support::HeldElsewhere held(dir.file(w.file));
    ASSERT_TRUE(held.held());
    ToolRun run = run_tool(w.arguments, dir.path());
    EXPECT_EQ(run.exit_code, tools::kFailed);
    EXPECT_EQ(run.err, "quillmark-control: " + w.file +
                           ": cannot write: access denied or the file is in use\n");
    EXPECT_TRUE(read_file(dir.file(w.file)) == kOld) << "the held file was replaced";
    EXPECT_EQ(names_in(dir), std::vector<std::string>{w.file});
  }
}

struct Attributes {
  uid_t owner;
  gid_t group;
  mode_t bits;
};

Attributes attributes_of(const std::string& path) {
  struct stat info {};
  EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
  return {info.st_uid, info.st_gid, info.st_mode & 07777};
}

// The writer run by the shell under a umask, as root or as another user.
ToolRun run_as(uid_t user, const char* umask, const std::vector<std::string>& arguments,
               const TempDir& dir) {
  std::string command = std::string("umask ") + umask + "; exec ";
  if (user != 0) {
    const std::string id = std::to_string(user);
    command += "setpriv --reuid=" + id + " --regid=" + id + " --clear-groups ";
  }
  command += "\"$0\" \"$@\"";
  std::vector<std::string> shell_arguments = {"-c", command, kTool};
  shell_arguments.insert(shell_arguments.end(), arguments.begin(), arguments.end());
  return testing_support::run_program("/bin/sh", shell_arguments, dir.path().string());
}

// Who may read the installation's files stays as it was: the new file
// takes the old one's owner, group and permission bits as far as the
// writer may give them, and a set-user or set-group bit only with its own
// owner or group.
TEST(WrittenFiles, AReplacedFileKeepsTheOwnerGroupAndBitsThatCanBeKept) {
  if (::geteuid() != 0) GTEST_SKIP() << "giving files to other owners needs root";
  constexpr uid_t kOwner = 1234;
  constexpr gid_t kGroup = 5678;
  constexpr uid_t kOtherUser = 4321;
  struct Case {
    const char* what;
    mode_t old_bits;  // 0: no old file
    uid_t writer;
    const char* umask;
    Attributes expected;
  };
  const Case cases[] = {
      {"root replaces another's file", 0640, 0, "022", {kOwner, kGroup, 0640}},
      {"root replaces a set-user and set-group file", 06750, 0, "077", {kOwner, kGroup, 06750}},
      {"a user replaces another's file", 06754, kOtherUser, "022", {kOtherUser, kOtherUser, 0754}},
      {"a new file", 0, 0, "027", {0, 0, 0640}},
  };
  for (const Writer& w : writers()) {
    for (const Case& c : cases) {
      SCOPED_TRACE(w.file + ": " + c.what);
      TempDir dir;
      ::chmod(dir.path().c_str(), 0777);
      if (c.old_bits != 0) {
        write_file(dir.file(w.file), kOld);
        ASSERT_EQ(::chown(dir.file(w.file).c_str(), kOwner, kGroup), 0);
        ASSERT_EQ(::chmod(dir.file(w.file).c_str(), c.old_bits), 0);
      }
      ToolRun run = run_as(c.writer, c.umask, w.arguments, dir);
      ASSERT_EQ(run.exit_code, 0) << run.err;
      const Attributes now = attributes_of(dir.file(w.file));
      EXPECT_EQ(now.owner, c.expected.owner);
      EXPECT_EQ(now.group, c.expected.group);
      EXPECT_EQ(now.bits, c.expected.bits) << std::oct << now.bits;
      EXPECT_EQ(names_in(dir), std::vector<std::string>{w.file});
    }
  }
}

// The access control list of a file as getfacl writes it, without the
// file's name; "" when it cannot be read.
std::string access_list_of(const std::string& path) {
  const ToolRun run = testing_support::run_program("/usr/bin/getfacl", {"--omit-header", path}, "/");
  return run.exit_code == 0 ? run.out : "";
}

std::string user_attribute_of(const std::string& path, const char* name) {
  char value[64] = {};
  const ssize_t size = ::getxattr(path.c_str(), name, value, sizeof value);
  return size < 0 ? "" : std::string(value, static_cast<std::size_t>(size));
}

// A file the named user nobody may read and write while the owning group
// may only read it; it bears a user attribute too. False where the file
// system keeps no such lists or attributes.
bool give_access_list(const std::string& path) {
  const ToolRun set = testing_support::run_program(
      "/usr/bin/setfacl", {"-m", "u:nobody:rw-,g::r--,m::rw-,o::---", path}, "/");
  return set.exit_code == 0 && ::setxattr(path.c_str(), "user.origin", "branch", 6, 0) == 0;
}

// The mode's group bits are the list's mask: without the list the owning
// group would gain write access, and nobody lose it. So the new file keeps
// the list, and the user attribute with it.
TEST(WrittenFiles, AReplacedFileKeepsItsAccessControlListAndUserAttributes) {
  for (const Writer& w : writers()) {
    SCOPED_TRACE(w.file);
    TempDir dir;
    write_file(dir.file(w.file), kOld);
    if (!give_access_list(dir.file(w.file))) {
      GTEST_SKIP() << "the file system here keeps no access control lists or user attributes";
    }
    const std::string before = access_list_of(dir.file(w.file));
    ASSERT_NE(before.find("user:nobody:rw-"), std::string::npos) << before;
    const ToolRun run = run_tool(w.arguments, dir.path(), {"SOURCE_DATE_EPOCH=976752000"});
    ASSERT_EQ(run.exit_code, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(read_file(dir.file(w.file)), whole_new(w));
    EXPECT_EQ(access_list_of(dir.file(w.file)), before);
    EXPECT_EQ(user_attribute_of(dir.file(w.file), "user.origin"), "branch");
  }
}

// A directory whose append-only attribute is set takes new files but
// refuses renames and removals: a side file made there would stay.
TEST(WrittenFiles, AnAppendOnlyDirectoryIsFoundOutBeforeAnythingIsMade) {
  for (const Writer& w : writers()) {
    SCOPED_TRACE(w.file);
    TempDir dir;
    write_file(dir.file(w.file), kOld);
    testing_support::AppendOnly attribute(dir.path().string());
    if (!attribute.set()) GTEST_SKIP() << "the append-only attribute cannot be set here";
    for (const std::string& where : {std::string(), dir.path().string() + "/"}) {
      std::vector<std::string> arguments = w.arguments;
      arguments.at(1) = where + w.file;
      const ToolRun run = run_tool(arguments, dir.path());
      EXPECT_EQ(run.exit_code, tools::kFailed);
      const std::string directory =
          where.empty() ? "the current directory" : "the directory " + dir.path().string();
      EXPECT_EQ(run.err, "quillmark-control: " + arguments.at(1) + ": cannot create: " +
                             directory + " is append-only: it takes no renames\n");
      EXPECT_EQ(read_file(dir.file(w.file)), kOld);
      EXPECT_EQ(names_in(dir), std::vector<std::string>{w.file});
    }
  }
}

// A side file that a killed run left behind is cleared by the next run; one
// that a running process holds is left to it.
TEST(WrittenFiles, TheNextRunClearsASideFileThatNoProcessHolds) {
  for (const Writer& w : writers()) {
    SCOPED_TRACE(w.file);
    TempDir dir;
    write_file(dir.file(w.file), kOld);
    write_file(dir.file("_" + w.file), "cut sh");
    write_file(dir.file("_" + w.file + ".1"), "cut short");
    ToolRun run = run_tool(w.arguments, dir.path(), {"SOURCE_DATE_EPOCH=976752000"});
    ASSERT_EQ(run.exit_code, 0) << run.err;
    EXPECT_EQ(read_file(dir.file(w.file)), whole_new(w));
    EXPECT_EQ(names_in(dir), std::vector<std::string>{w.file});

    write_file(dir.file("_" + w.file), "in use");
    testing_support::HeldElsewhere held(dir.file("_" + w.file));
    ASSERT_TRUE(held.held());
    run = run_tool(w.arguments, dir.path(), {"SOURCE_DATE_EPOCH=976752000"});
    ASSERT_EQ(run.exit_code, 0) << run.err;
    EXPECT_EQ(read_file(dir.file("_" + w.file)), "in use");
    EXPECT_EQ(names_in(dir), (std::vector<std::string>{w.file, "_" + w.file}));
  }
}

// The arguments without --force.
std::vector<std::string> without_force(const Writer& w) {
  std::vector<std::string> arguments = w.arguments;
  arguments.erase(std::remove(arguments.begin(), arguments.end(), "--force"), arguments.end());
  return arguments;
}

// A user who may only read the directory holds every lock it can take on
// it, and on the old file where it may read that: the writer of a new file
// and the one that replaces the old file are not stopped.
TEST(WrittenFiles, AReaderOfTheDirectoryStopsNoWriter) {
  if (::geteuid() != 0) GTEST_SKIP() << "a process of another user needs root";
  for (const Writer& w : writers()) {
    for (const bool replacing : {false, true}) {
      SCOPED_TRACE(w.file + (replacing ? " replaced" : " made"));
      TempDir dir;
      ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
      if (replacing) write_file(dir.file(w.file), kOld);
      testing_support::HeldElsewhere reader(dir.path().string(),
                                            testing_support::Hold::directory_as_reader);
      ASSERT_TRUE(reader.held());
      const ToolRun run = run_tool(replacing ? w.arguments : without_force(w), dir.path(),
                                   {"SOURCE_DATE_EPOCH=976752000"});
      EXPECT_EQ(run.exit_code, 0) << run.err;
      EXPECT_EQ(run.err, "");
      EXPECT_EQ(read_file(dir.file(w.file)), whole_new(w));
      EXPECT_EQ(names_in(dir), std::vector<std::string>{w.file});
    }
  }
}

// A full standard output is a failure; a reader that has gone is not.
TEST(WrittenFiles, OutputThatCannotBeWrittenIsAFailure) {
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  TempDir dir;
  ASSERT_EQ(run_tool({"write", "C.OVL", "A=1"}, dir.path()).exit_code, 0);
  for (const char* option : {"--help", "--version", "list C.OVL", "inventory .",
                             "inventory --json .", "inventory --format tsv ."}) {
    ToolRun full = testing_support::run_program(
        "/bin/sh", {"-c", "exec \"$0\" $1 >/dev/full", kTool, option}, dir.path().string());
    EXPECT_EQ(full.exit_code, tools::kFailed) << option;
    EXPECT_EQ(full.err, "quillmark-control: cannot write to standard output: disk full\n") << option;

    ToolRun gone = testing_support::run_program(
        "/bin/sh", {"-c", "exec \"$0\" $1 | true", kTool, option}, dir.path().string());
    EXPECT_EQ(gone.exit_code, 0) << option;
    EXPECT_EQ(gone.err, "") << option;
  }
}

// A signal from outside while a large table is being written, in any
// build: the old table or the whole new one, and no side file (after
// SIGKILL, which no handler sees, once the next run has cleared it).
TEST(WrittenFiles, ASignalWhileALargeTableIsWrittenLeavesNoTornTable) {
  const std::vector<std::string> arguments = {"companies", "FIRMAS.DAT", "--force", "--count",
                                              "300000"};
  for (const char* signal : {"TERM", "HUP", "KILL"}) {
    for (const char* delay : {"0", "0.02", "0.08"}) {
      SCOPED_TRACE(std::string(signal) + " after " + delay + " s");
      TempDir dir;
      write_file(dir.file("FIRMAS.DAT"), kOld);
      std::string command = "\"$0\"";
      for (std::size_t i = 0; i < arguments.size(); ++i) command += " \"$" + std::to_string(i + 1) + "\"";
      command += " & sleep " + std::string(delay) + "; kill -" + signal + " $!; wait $!";
      std::vector<std::string> shell_arguments = {"-c", command, kTool};
      shell_arguments.insert(shell_arguments.end(), arguments.begin(), arguments.end());
      testing_support::run_program("/bin/sh", shell_arguments, dir.path().string());
      const std::string now = read_file(dir.file("FIRMAS.DAT"));
      EXPECT_TRUE(now == kOld || now.size() == 129u + 300000u * 68 + 1) << now.size() << " bytes";
      if (std::string(signal) == "KILL") {
        ASSERT_EQ(run_tool({"companies", "FIRMAS.DAT", "--force"}, dir.path()).exit_code, 0);
      }
      EXPECT_EQ(names_in(dir), std::vector<std::string>{"FIRMAS.DAT"});
    }
  }
}

#ifdef QM_FAULTS

// The calls of the file layer that an undisturbed run makes in the
// directory, as the tests' build traces them ("operation:n").
std::vector<std::string> traced_calls(const Writer& w, const TempDir& dir) {
  TempDir traced;
  ToolRun run = run_tool(w.arguments, dir.path(), {"QM_FAULT_TRACE=" + traced.file("calls")});
  EXPECT_EQ(run.exit_code, 0) << run.err;
  std::vector<std::string> calls;
  std::ifstream lines(traced.file("calls"));
  std::string operation;
  unsigned long n = 0;
  while (lines >> operation >> n) calls.push_back(operation + ":" + std::to_string(n));
  return calls;
}

// A signal that ends the run at any call of the file layer: the old file or
// the whole new one, and no side file; after SIGKILL, which no handler
// sees, the next run clears the side file.
TEST(WrittenFiles, ASignalAtAnyCallLeavesTheOldFileOrTheWholeNewOne) {
  for (const Writer& w : writers()) {
    SCOPED_TRACE(w.file);
    TempDir traced;
    write_file(traced.file(w.file), kOld);
    const std::vector<std::string> calls = traced_calls(w, traced);
    ASSERT_FALSE(calls.empty());
    // Every write of the table is alike: its first writes and the calls
    // around them are enough.
    std::size_t writes = 0;
    for (const std::string& call : calls) {
      if (call.rfind("write:", 0) == 0 && ++writes > 3) continue;
      for (const char* signal : {"SIGTERM", "SIGHUP", "SIGINT", "SIGQUIT", "SIGKILL"}) {
        SCOPED_TRACE(call + ":" + signal);
        TempDir dir;
        write_file(dir.file(w.file), kOld);
        ToolRun run = run_tool(w.arguments, dir.path(),
                               {"QM_FAULT=" + call + ":" + signal, "SOURCE_DATE_EPOCH=976752000"});
        const std::string now = read_file(dir.file(w.file));
        EXPECT_TRUE(now == kOld || now == whole_new(w)) << now.size() << " bytes";
        if (std::string(signal) == "SIGKILL") {
          ASSERT_EQ(run_tool(w.arguments, dir.path()).exit_code, 0);
        } else if (run.exit_code == 0) {
          EXPECT_EQ(now, whole_new(w));
        }
        EXPECT_EQ(names_in(dir), std::vector<std::string>{w.file});
      }
    }
  }
}


std::string lower_case(std::string name) {
  for (char& letter : name) {
    letter = static_cast<char>(std::tolower(static_cast<unsigned char>(letter)));
  }
  return name;
}

// The writer flushes its new file before it gives it its name: paused
// there, it sees another writer's file appear under the name, in one
// spelling or another. Without --force that file is never replaced.
TEST(WrittenFiles, AFileThatAppearsMeanwhileIsNeverReplacedWithoutForce) {
  const std::string kOthers = "another writer's file";
  for (const Writer& w : writers()) {
    for (const std::string& appearing : {w.file, lower_case(w.file)}) {
      SCOPED_TRACE(w.file + " as " + appearing);
      TempDir dir;
      testing_support::PausedRun writer(kTool, without_force(w), dir.path().string(), {},
                                        "fsync:1");
      ASSERT_TRUE(writer.paused());
      write_file(dir.file(appearing), kOthers);
      const ToolRun run = writer.resume();
      const std::string as = appearing == w.file ? "" : " (as " + appearing + ")";
      EXPECT_EQ(run.exit_code, tools::kFailed);
      EXPECT_EQ(run.err, "quillmark-control: " + w.file + ": the file exists" + as +
                             "; --force replaces it\n");
      EXPECT_TRUE(read_file(dir.file(appearing)) == kOthers) << "the other file was replaced";
      EXPECT_EQ(names_in(dir), std::vector<std::string>{appearing});
    }
  }
}

// Two writers make one name in two spellings at once. The first is
// paused as it gives its file the name it found free; the second, run
// meanwhile, cannot take its turn and says so of the directory, and one
// spelling is made.
TEST(WrittenFiles, TwoWritersNeverMakeTwoSpellingsOfOneName) {
  for (const Writer& w : writers()) {
    SCOPED_TRACE(w.file);
    TempDir dir;
    testing_support::PausedRun first(kTool, w.arguments, dir.path().string(),
                                     {"SOURCE_DATE_EPOCH=976752000"}, "rename:1");
    ASSERT_TRUE(first.paused());
    std::vector<std::string> other_spelling = w.arguments;
    other_spelling.at(1) = lower_case(w.file);
    const ToolRun second = run_tool(other_spelling, dir.path());
    EXPECT_EQ(second.exit_code, tools::kFailed);
    EXPECT_EQ(second.err, "quillmark-control: " + lower_case(w.file) +
                              ": cannot write: another writer is naming a file in the current "
                              "directory\n");
    EXPECT_EQ(first.resume().exit_code, 0);
    EXPECT_EQ(read_file(dir.file(w.file)), whole_new(w));
    EXPECT_EQ(names_in(dir), std::vector<std::string>{w.file});
  }
}

// An installation the report reads without an error.
void write_installation(const TempDir& dir) {
  for (const Writer& w : writers()) ASSERT_EQ(run_tool(w.arguments, dir.path()).exit_code, 0);
}

// The new file is open to readers as soon as it has its name, while its
// writer still runs: the report and the inventory read it then, in a
// directory where a writer is paused at the call that follows the one that
// gave the file its name.
TEST(WrittenFiles, ANewFileIsOpenToReadersTheMomentItHasItsName) {
  for (const Writer& w : writers()) {
    SCOPED_TRACE(w.file);
    TempDir traced;
    write_installation(traced);
    const std::vector<std::string> calls = traced_calls(w, traced);
    const auto named = std::find_if(calls.rbegin(), calls.rend(), [](const std::string& call) {
      return call.rfind("rename:", 0) == 0 || call.rfind("link:", 0) == 0;
    });
    ASSERT_TRUE(named != calls.rend() && named != calls.rbegin());
    const std::string next_call = *std::prev(named);

    TempDir dir;
    write_installation(dir);
    testing_support::PausedRun writer(kTool, w.arguments, dir.path().string(), {}, next_call);
    ASSERT_TRUE(writer.paused()) << next_call;
    const ToolRun report =
        testing_support::run_program(QM_BINARY_DIR "/quillmark", {"//GT:std"}, dir.path().string());
    EXPECT_EQ(report.exit_code, 0) << report.out;
    const ToolRun inventory = run_tool({"inventory", "."}, dir.path());
    EXPECT_EQ(inventory.exit_code, 0) << inventory.out;
    EXPECT_EQ(writer.resume().exit_code, 0);
  }
}

// The side file of a writer that still runs is its own: another writer
// leaves it and takes the next side name.
TEST(WrittenFiles, ARunningWritersSideFileIsLeftToIt) {
  for (const Writer& w : writers()) {
    SCOPED_TRACE(w.file);
    TempDir dir;
    write_file(dir.file(w.file), kOld);
    testing_support::PausedRun first(kTool, w.arguments, dir.path().string(),
                                     {"SOURCE_DATE_EPOCH=976752000"}, "fsync:1");
    ASSERT_TRUE(first.paused());
    const ToolRun second = run_tool(w.arguments, dir.path(), {"SOURCE_DATE_EPOCH=976752000"});
    EXPECT_EQ(second.exit_code, 0) << second.err;
    EXPECT_EQ(names_in(dir), (std::vector<std::string>{w.file, "_" + w.file}));
    EXPECT_EQ(first.resume().exit_code, 0);
    EXPECT_EQ(read_file(dir.file(w.file)), whole_new(w));
    EXPECT_EQ(names_in(dir), std::vector<std::string>{w.file});
  }
}

// Where the list or the attributes cannot be given to the new file, the
// run says so, and the new file is no more open than the old one: the
// owning group keeps reading only, and the named user loses its access.
TEST(WrittenFiles, WhatAReplacedFileCannotKeepIsToldAndOpensNothing) {
  struct Case {
    const char* fault;  // the user attribute is given first, then the list
    const char* told;
    const char* group_bits;  // where the list is not kept
  };
  const Case cases[] = {
      {"setxattr:1:EIO", "the old file's user attributes could not be kept", nullptr},
      {"setxattr:2:EPERM",
       "the old file's access control list could not be kept; named users and groups lose "
       "their access to it",
       "group::r--"},
      {"getxattr:3:EIO",
       "the old file's access control list could not be kept; named users and groups lose "
       "their access to it",
       "group::---"},
  };
  for (const Writer& w : writers()) {
    for (const Case& c : cases) {
      SCOPED_TRACE(w.file + " " + c.fault);
      TempDir dir;
      write_file(dir.file(w.file), kOld);
      if (!give_access_list(dir.file(w.file))) {
        GTEST_SKIP() << "the file system here keeps no access control lists or user attributes";
      }
      const ToolRun run =
          run_tool(w.arguments, dir.path(), {"QM_FAULT=" + std::string(c.fault)});
      ASSERT_EQ(run.exit_code, 0) << run.err;
      EXPECT_EQ(run.err, "quillmark-control: " + w.file + ": " + c.told + "\n");
      const std::string now = access_list_of(dir.file(w.file));
      EXPECT_NE(now.find("other::---"), std::string::npos) << now;
      if (c.group_bits == nullptr) continue;
      EXPECT_EQ(now.find("user:nobody"), std::string::npos) << now;
      EXPECT_NE(now.find(c.group_bits), std::string::npos) << now;
    }
  }
}

#endif

}  // namespace
}  // namespace tools_test
