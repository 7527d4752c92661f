// The inventory's walk over trees it cannot trust: deeper than any path
// the system takes, changed while it is walked, mounted within itself.
// Every installation is read whole, and nothing outside the tree is taken
// for part of it.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <string>
#include <vector>

#include "e2e/installation.h"
#include "support/process_runner.h"
#include "support/test_support.h"

namespace e2e {
namespace {

using testing_support::ProcessRun;
using testing_support::TempDir;

const std::string kCompanion = QM_BINARY_DIR "/quillmark-control";

// The directory of each JSON line and its company name, "-" for none; a
// long name of the deep chain shows as "D".
std::vector<std::string> shown(const std::string& out) {
  const auto field = [](const std::string& line, const std::string& name) {
    const std::string key = "\"" + name + "\":\"";
    const std::size_t start = line.find(key);
    if (start == std::string::npos) return std::string("-");
    const std::size_t from = start + key.size();
    return line.substr(from, line.find('"', from) - from);
  };
  std::vector<std::string> lines;
  for (std::size_t start = 0, end; start < out.size(); start = end + 1) {
    end = out.find('\n', start);
    const std::string line = out.substr(start, end - start);
    std::string directory = field(line, "directory");
    const std::string long_name(100, 'd');
    for (std::size_t at; (at = directory.find(long_name)) != std::string::npos;) {
      directory.replace(at, long_name.size(), "D");
    }
    lines.push_back(directory + " " + field(line, "company_name"));
  }
  return lines;
}

// A chain of directories made and removed through descriptors, each
// relative to the one above it: past the length of a path the system
// takes, no path reaches its bottom.
class DeepChain {
 public:
  DeepChain(const std::string& top, std::size_t levels, const std::string& name)
      : top_(top), name_(name), levels_(levels) {
    int at = ::open(top.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    for (std::size_t i = 0; i < levels && at >= 0; ++i) {
      ::mkdirat(at, name.c_str(), 0755);
      const int below = ::openat(at, name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
      ::close(at);
      at = below;
    }
    bottom_ = at;
  }
  ~DeepChain() {
    if (bottom_ >= 0) ::close(bottom_);
    remove_below(::open(top_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC), levels_);
  }
  DeepChain(const DeepChain&) = delete;
  DeepChain& operator=(const DeepChain&) = delete;

  bool made() const { return bottom_ >= 0; }
  // Moves a file of a shallow directory to the bottom.
  bool take(const std::string& from, const std::string& file) const {
    return ::renameat(AT_FDCWD, (from + "/" + file).c_str(), bottom_, file.c_str()) == 0;
  }

 private:
  // Removes the chain below `at` and its files, the bottom first.
  void remove_below(int at, std::size_t levels) const {
    if (at < 0) return;
    if (levels > 0) {
      remove_below(::openat(at, name_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC), levels - 1);
      ::unlinkat(at, name_.c_str(), AT_REMOVEDIR);
    } else {
      for (const char* file : {"CONTROLE.OVL", "FIRMAS.DAT"}) ::unlinkat(at, file, 0);
    }
    ::close(at);
  }

  std::string top_;
  std::string name_;
  std::size_t levels_;
  int bottom_ = -1;
};

TEST(InventoryWalk, ReadsAnInstallationDeeperThanAnyPathTheSystemTakes) {
  TempDir dir;
  write_typical_installation(dir.file("tree/top"), "Top");
  write_typical_installation(dir.file("shallow"), "Bottom");
  const std::string name(100, 'd');
  const std::size_t levels = PATH_MAX / name.size() + 2;
  DeepChain chain(dir.file("tree"), levels, name);
  ASSERT_TRUE(chain.made());
  ASSERT_TRUE(chain.take(dir.file("shallow"), "CONTROLE.OVL"));
  ASSERT_TRUE(chain.take(dir.file("shallow"), "FIRMAS.DAT"));
  std::string bottom = "tree";
  for (std::size_t i = 0; i < levels; ++i) bottom += "/D";

  const ProcessRun run = testing_support::run_program(
      kCompanion, {"inventory", "--json", "--recursive", "tree"}, dir.path().string());
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(shown(run.out), (std::vector<std::string>{bottom + " Bottom", "tree/top Top"}));
  EXPECT_EQ(run.exit_code, 0);
}

// A tree mounted twice within itself (a private mount namespace of the
// test's own; where none can be made, there is nothing to test): the walk
// passes over each mount, says so once, and reads the installation once.
TEST(InventoryWalk, NeverEntersADirectoryItIsAlreadyInside) {
  if (testing_support::run_program("/usr/bin/unshare", {"-m", "true"}, "/").exit_code != 0) {
    GTEST_SKIP() << "no mount namespace can be made here";
  }
  TempDir dir;
  write_typical_installation(dir.file("tree/inst"), "Once");
  std::filesystem::create_directories(dir.file("tree/a"));
  std::filesystem::create_directories(dir.file("tree/b"));
  const std::string script =
      "mount --make-rprivate / && mount --rbind tree tree/a && mount --rbind tree tree/b && "
      "exec '" + kCompanion + "' inventory --json --recursive tree";
  const ProcessRun run = testing_support::run_program("/usr/bin/unshare", {"-m", "sh", "-c", script},
                                                      dir.path().string());
  EXPECT_EQ(shown(run.out), std::vector<std::string>{"tree/inst Once"});
  EXPECT_EQ(run.err,
            "quillmark-control: tree/a: file system loop: the same directory as tree; not searched "
            "again\n"
            "quillmark-control: tree/b: file system loop: the same directory as tree; not searched "
            "again\n");
  EXPECT_EQ(run.exit_code, 0);
}

ProcessRun companion(const std::vector<std::string>& arguments, const std::string& directory) {
  return testing_support::run_program(kCompanion, arguments, directory);
}

// --exclude matches a directory's name (not its path), --max-depth counts
// the levels below the folder, and the short options say the same as the
// long ones, combined or not.
TEST(InventoryWalk, LeavesOutTheDirectoriesItsOptionsName) {
  TempDir dir;
  write_typical_installation(dir.file("estate/north/client-001"), "North");
  write_typical_installation(dir.file("estate/north/archive/client-old"), "Old");
  write_typical_installation(dir.file("estate/south/client-009"), "South");
  write_typical_installation(dir.file("estate/.snapshot/north/client-001"), "Copy");
  struct Case {
    std::vector<std::string> options;
    std::vector<std::string> shown;
  };
  const std::string north = "estate/north/client-001 North";
  const std::string south = "estate/south/client-009 South";
  const std::string old = "estate/north/archive/client-old Old";
  const std::string copy = "estate/.snapshot/north/client-001 Copy";
  const Case cases[] = {
      {{"--recursive"}, {copy, old, north, south}},
      {{"-r", "--exclude", "archive", "--exclude=.*"}, {north, south}},
      {{"-r", "--exclude", "client-00[2-9]"}, {copy, old, north}},
      {{"-r", "--exclude", "north/archive"}, {copy, old, north, south}},
      {{"-r", "--max-depth", "2"}, {north, south}},
      {{"-r", "--max-depth=3", "--exclude", "*north*"}, {south}},
      {{"-rj2"}, {copy, old, north, south}},
      {{"-rxj", "1", "--exclude", "*h"}, {}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> arguments = {"inventory", "-f", "json"};
    arguments.insert(arguments.end(), c.options.begin(), c.options.end());
    arguments.push_back("estate");
    const ProcessRun run = companion(arguments, dir.path().string());
    SCOPED_TRACE(run.err);
    EXPECT_EQ(shown(run.out), c.shown) << c.options.back();
    EXPECT_EQ(run.exit_code, c.shown.empty() ? 1 : 0) << c.options.back();
  }
  const ProcessRun none = companion({"inventory", "-r", "--max-depth", "0", "estate"},
                                    dir.path().string());
  EXPECT_EQ(none.exit_code, 1);
  EXPECT_NE(none.err.find("estate: no installation found"), std::string::npos) << none.err;
}

// With no directory the inventory reads the working directory, as one or
// as the folder of a walk.
TEST(InventoryWalk, ReadsTheWorkingDirectoryWhenGivenNone) {
  TempDir dir;
  write_typical_installation(dir.file("north/client-001"), "North");
  const ProcessRun one = companion({"inventory", "--json"}, dir.file("north/client-001"));
  EXPECT_EQ(shown(one.out), std::vector<std::string>{". North"});
  EXPECT_EQ(one.exit_code, 0) << one.err;
  const ProcessRun walk = companion({"inventory", "-rfjson"}, dir.path().string());
  EXPECT_EQ(shown(walk.out), std::vector<std::string>{"./north/client-001 North"});
  EXPECT_EQ(walk.exit_code, 0) << walk.err;
}

// A folder of installations given without --recursive points to it when
// they lie a few levels down, not only one.
TEST(InventoryWalk, PointsToRecursiveWhenTheInstallationsLieDeeper) {
  TempDir dir;
  write_typical_installation(dir.file("estate/north/client-001"), "North");
  write_typical_installation(dir.file("shallow/client-002"), "Shallow");
  write_typical_installation(dir.file("far/a/b/c/client-003"), "Far");
  for (const char* folder : {"estate", "shallow"}) {
    const ProcessRun run = companion({"inventory", "--json", folder}, dir.path().string());
    EXPECT_NE(run.out.find("did you mean --recursive?"), std::string::npos) << run.out;
    // The report there says its control file is not found, and ends with 0.
    EXPECT_EQ(run.exit_code, 0);
  }
  const ProcessRun far = companion({"inventory", "--json", "far"}, dir.path().string());
  EXPECT_EQ(far.out.find("did you mean --recursive?"), std::string::npos) << far.out;
}

// --one-file-system keeps the walk on the folder's file system: a file
// system mounted below it (in a mount namespace of the test's own; where
// none can be made, there is nothing to test) is not entered.
TEST(InventoryWalk, KeepsToTheFoldersFileSystemWhenAsked) {
  if (testing_support::run_program("/usr/bin/unshare", {"-m", "true"}, "/").exit_code != 0) {
    GTEST_SKIP() << "no mount namespace can be made here";
  }
  TempDir dir;
  write_typical_installation(dir.file("tree/here"), "Here");
  std::filesystem::create_directories(dir.file("tree/mounted"));
  std::filesystem::create_directories(dir.file("elsewhere/there"));
  write_typical_installation(dir.file("elsewhere/there"), "There");
  for (const bool one_file_system : {false, true}) {
    const std::string script =
        "mount --make-rprivate / && mount -t tmpfs none tree/mounted && "
        "cp -r elsewhere/there tree/mounted/ && exec '" + kCompanion + "' inventory --json -r" +
        (one_file_system ? "x" : "") + " tree";
    const ProcessRun run = testing_support::run_program(
        "/usr/bin/unshare", {"-m", "sh", "-c", script}, dir.path().string());
    const std::vector<std::string> expected =
        one_file_system ? std::vector<std::string>{"tree/here Here"}
                        : std::vector<std::string>{"tree/here Here", "tree/mounted/there There"};
    EXPECT_EQ(shown(run.out), expected) << run.err;
    EXPECT_EQ(run.exit_code, 0) << run.err;
  }
}

#ifdef QM_FAULTS

// The walk stops just before it opens tree/sub, which it listed as a
// directory; meanwhile tree/sub becomes a link to a tree outside, which
// the walk must not take for part of this one.
TEST(InventoryWalk, ADirectorySwappedForALinkMeanwhileIsNotFollowed) {
  TempDir dir;
  std::filesystem::create_directories(dir.file("tree/sub"));
  write_typical_installation(dir.file("tree/zz"), "Inside");
  write_typical_installation(dir.file("outside/secret"), "Outside");
  // The walk's second directory: tree is the first.
  testing_support::PausedRun walk(kCompanion, {"inventory", "--json", "--recursive", "tree"},
                                  dir.path().string(), {}, "opendir:2");
  ASSERT_TRUE(walk.paused());
  std::filesystem::rename(dir.file("tree/sub"), dir.file("away"));
  std::filesystem::create_directory_symlink(dir.file("outside"), dir.file("tree/sub"));
  const ProcessRun run = walk.resume();
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(shown(run.out), std::vector<std::string>{"tree/zz Inside"});
  EXPECT_EQ(run.exit_code, 0);
}

// A directory the walk cannot open is no installation: a line on the
// error stream says why, the walk goes on, and the run fails, as find's.
TEST(InventoryWalk, SaysOnTheErrorStreamWhichDirectoryItCannotSearch) {
  TempDir dir;
  write_typical_installation(dir.file("tree/a"), "A");
  write_typical_installation(dir.file("tree/b"), "B");
  // The walk's second directory: tree is the first.
  const ProcessRun run = testing_support::run_program(
      kCompanion, {"inventory", "--json", "-r", "tree"}, dir.path().string(),
      {"QM_FAULT=opendir:2:EACCES"});
  EXPECT_EQ(shown(run.out), std::vector<std::string>{"tree/b B"});
  EXPECT_EQ(run.err, "quillmark-control: tree/a: cannot search the directory: Permission denied\n");
  EXPECT_EQ(run.exit_code, 1);
}

#endif

}  // namespace
}  // namespace e2e
