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

#endif

}  // namespace
}  // namespace e2e
