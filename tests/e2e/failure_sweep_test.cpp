// Every system call of the file layer made to fail, one at a time: the
// report and its main error paths, and the companion command's writes and
// inventory, are run once per failure point, with the failure plan of the
// tests' build (QM_FAULTS). Whatever fails, the program must end by itself
// with 0 or 1, leave every input file as it was, tell the user in words,
// and leave the old file (error.log, or the file the companion writes) or a
// whole new one, and no side file of its own.
#include <gtest/gtest.h>

#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "e2e/installation.h"
#include "support/held_file.h"
#include "support/process_runner.h"
#include "support/test_support.h"

namespace e2e {
namespace {

#ifdef QM_FAULTS

using testing_support::read_file;
using testing_support::TempDir;
using testing_support::write_file;

const std::string kProgram = QM_BINARY_DIR "/quillmark";
const std::string kOldLog = "an earlier entry\r\n";
// The list of an old file: the mode's group bits are its mask.
const std::string kOldAccessList = "u:nobody:rw-,g::r--,m::rw-,o::---";
// A run that does not end within this many seconds counts as a hang.
const std::string kRunLimitSeconds = "20";
constexpr int kTimedOut = 124;

struct Scenario {
  const char* what;
  std::function<void(const std::string& directory)> make;
  bool hold_table = false;  // another process holds FIRMAS.DAT exclusively
};

void typical(const std::string& d) {
  write_control(d + "/CONTROLE.OVL", typical_control_values());
  write_companies(d + "/FIRMAS.DAT", 3);
}

void change_byte(const std::string& path, std::size_t offset, char value) {
  std::string bytes = read_file(path);
  bytes.at(offset) = value;
  write_file(path, bytes);
}

const std::vector<Scenario>& scenarios() {
  static const std::vector<Scenario> all = {
      {"the report", typical},
      {"a missing variable",
       [](const std::string& d) {
         write_control(d + "/CONTROLE.OVL", without(typical_control_values(), "NUMEMP"));
         write_companies(d + "/FIRMAS.DAT", 3);
       }},
      {"a damaged table header",
       [](const std::string& d) {
         typical(d);
         std::filesystem::resize_file(d + "/FIRMAS.DAT", 20);
       }},
      {"a locked table", typical, true},
      {"a missing memo file",
       [](const std::string& d) {
         typical(d);
         change_byte(d + "/FIRMAS.DAT", 0, '\x83');  // a table with a DBT memo file
       }},
      {"a damaged control file",
       [](const std::string& d) {
         typical(d);
         change_byte(d + "/CONTROLE.OVL", 11, static_cast<char>('X' | 0x80));
       }},
  };
  return all;
}

struct Point {
  std::string operation;
  unsigned long call;
};

// A file written before the run, as another user's where the tests may
// give it away (root), so that a new file taking its place takes its owner.
// It bears an access control list and a user attribute where the file
// system keeps them, so that a new file is given those too.
void write_old_file(const std::string& path, const std::string& bytes) {
  constexpr uid_t kOwner = 1234;
  constexpr gid_t kGroup = 5678;
  write_file(path, bytes);
  if (::geteuid() == 0) {
    ASSERT_EQ(::chown(path.c_str(), kOwner, kGroup), 0);
  }
  testing_support::run_program("/usr/bin/setfacl", {"-m", kOldAccessList, path}, "/");
  ::setxattr(path.c_str(), "user.origin", "branch", 6, 0);
}

std::string access_list_of(const std::string& path) {
  return testing_support::run_program("/usr/bin/getfacl", {"--omit-header", path}, "/").out;
}

// A new file in the old one's place has the old one's list, or says it
// could not keep it and gives the named user nothing and the owning group
// no more than it had.
std::string check_access_list(const std::string& path, const std::string& err) {
  if (!std::filesystem::exists(path)) return {};
  const std::string list = access_list_of(path);
  if (list.find("user:nobody:rw-") != std::string::npos) return {};
  if (list.find("group::r--") == std::string::npos && list.find("group::---") == std::string::npos) {
    return "the owning group gained access: " + list;
  }
  if (list.find("user:nobody") != std::string::npos) return "the named user kept access: " + list;
  if (err.find("could not be kept") == std::string::npos) return "an unkept list untold: " + err;
  return {};
}

// The scenario's installation with an earlier error.log, in a fresh
// directory.
std::unique_ptr<TempDir> installation(const Scenario& scenario) {
  auto dir = std::make_unique<TempDir>();
  scenario.make(dir->path().string());
  write_old_file(dir->file("error.log"), kOldLog);
  return dir;
}

// Runs the program in the directory, the table held by another process
// when the scenario says so.
testing_support::ProcessRun run_in(const Scenario& scenario, const TempDir& dir,
                                   const std::vector<std::string>& environment) {
  std::optional<testing_support::HeldElsewhere> held;
  if (scenario.hold_table) held.emplace(dir.file("FIRMAS.DAT"));
  return testing_support::run_program("/usr/bin/timeout", {kRunLimitSeconds, kProgram, "//GT:std"},
                                      dir.path().string(), environment);
}

// Every run of the sanitizer build costs a program start: make check fails
// one call in kSampleStride, spread over each run's calls and operations,
// and every call from the flush of a new file on, which puts it in the
// place of the old one. QM_SWEEP_ALL=1 in the environment fails every
// single call.
constexpr std::size_t kSampleStride = 8;

bool sweep_all() { return std::getenv("QM_SWEEP_ALL") != nullptr; }

struct Undisturbed {
  testing_support::ProcessRun run;
  std::vector<Point> calls;  // every call the run makes, in order
};

// An installation made before the runs start, and its files then.
struct Prepared {
  std::unique_ptr<TempDir> dir;
  std::map<std::string, FileState> before;
};

// One program on one installation, as the sweep runs it: how the
// installation is made, how the program is run in it (with the failure
// plan's variables added), and what a run with one failure must show;
// the check gives what went wrong, empty when all is well.
struct SweepPlan {
  std::function<Prepared()> prepare;
  std::function<testing_support::ProcessRun(const TempDir&, const std::vector<std::string>&)> run;
  std::function<std::string(const testing_support::ProcessRun& run, Prepared& prepared,
                            const testing_support::ProcessRun& undisturbed)>
      check;
  bool one_at_a_time = false;  // another process is forked beside each run
};

// `stride`: one call in so many fails (every call with QM_SWEEP_ALL).
Undisturbed undisturbed_run(const SweepPlan& plan, std::size_t stride) {
  TempDir traced;
  const std::string trace = traced.file("calls");
  Undisturbed result;  // with the calls that are to fail
  result.run = plan.run(*plan.prepare().dir, {"QM_FAULT_TRACE=" + trace});
  std::ifstream lines(trace);
  std::vector<Point> calls;
  for (Point point; lines >> point.operation >> point.call;) calls.push_back(point);
  std::size_t published_from = calls.size();
  for (std::size_t i = 0; i < calls.size(); ++i) {
    if (calls[i].operation == "fsync") published_from = i;
  }
  for (std::size_t i = 0; i < calls.size(); ++i) {
    if (sweep_all() || i % stride == 0 || i >= published_from) result.calls.push_back(calls[i]);
  }
  return result;
}

// The errors a call of this operation may realistically meet. A rename may
// also meet a file system that renames only by replacing (EINVAL), or a
// name taken by a process that does not wait its turn (EEXIST); an owner
// may not be given away (EPERM), or not be known there (EINVAL).
std::vector<std::string> errors_for(const std::string& operation) {
  if (operation == "read") return {"EIO", "EINTR", "short"};
  if (operation == "write") return {"ENOSPC", "EINTR", "short"};
  if (operation == "rename") return {"EACCES", "EINVAL", "EEXIST", "EINTR"};
  if (operation == "chown") return {"EPERM", "EINVAL", "EIO"};
  if (operation == "open" || operation == "opendir" || operation == "unlink") {
    return {"EACCES", "EINTR"};
  }
  if (operation == "close") return {"EIO"};
  if (operation == "getxattr" || operation == "listxattr") return {"EIO", "EACCES", "ENOMEM"};
  if (operation == "setxattr" || operation == "removexattr") return {"EPERM", "ENOSPC", "EIO"};
  return {"EIO", "EINTR"};
}

// The calls that give a new file its name and its owner, bits, list and
// attributes meet every error of their list; the others one each, in turn.
bool meets_every_error(const std::string& operation) {
  return operation == "rename" || operation == "chown" || operation == "chmod" ||
         operation == "setxattr" || operation == "removexattr";
}

bool ends_with(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// The old log; a whole entry of the handler (its first line to its last);
// or the old log with an unrecoverable error's text behind it.
bool whole_log(const std::string& log) {
  if (log == kOldLog) return true;
  if (log.rfind(std::string(29, '-') + " Corvalis Error Log ", 0) == 0) {
    return ends_with(log, "+\r\n\r\n\r\n") || ends_with(log, " Video Screen Dump not available\r\n");
  }
  return log.rfind(kOldLog, 0) == 0 && ends_with(log, "'\n");
}

// What the user sees says what happened: the report as without the
// failure, the report's own words for a file it cannot find (a directory
// that cannot be searched hides the file), a run-time error, or an
// unrecoverable error.
bool told_in_words(const testing_support::ProcessRun& run,
                   const testing_support::ProcessRun& undisturbed) {
  if (run.exit_code == undisturbed.exit_code && run.out == undisturbed.out) return true;
  if (run.exit_code == 0) return run.out.find(" encontrado") != std::string::npos;
  return run.out.find("\nError ") != std::string::npos ||
         run.out.rfind("Error ", 0) == 0 ||
         run.err.find("Unrecoverable error") != std::string::npos;
}

bool sanitizer_spoke(const std::string& err) {
  return err.find("Sanitizer") != std::string::npos || err.find("runtime error:") != std::string::npos;
}

std::string check_report_run(const testing_support::ProcessRun& run, Prepared& prepared,
                             const testing_support::ProcessRun& undisturbed) {
  const std::string d = prepared.dir->path().string();
  auto& before = prepared.before;
  if (!told_in_words(run, undisturbed)) return "unclear output: " + run.out + run.err;
  auto after = directory_state(d);
  if (!whole_log(after["error.log"].bytes)) return "error.log cut: " + after["error.log"].bytes;
  if (const std::string list = check_access_list(d + "/error.log", run.err); !list.empty()) {
    return list;
  }
  after.erase("error.log");
  before.erase("error.log");
  after.erase("_error.log");  // an entry cut short may stay in the side file
  if (!(after == before)) return "an input file changed, or a file was left";
  return {};
}

// Checks one run with one failure; empty when all is well, else what went
// wrong.
std::string check_run(const SweepPlan& plan, const std::string& fault, Prepared& prepared,
                      const testing_support::ProcessRun& undisturbed) {
  const testing_support::ProcessRun run = plan.run(*prepared.dir, {"QM_FAULT=" + fault});
  if (run.exit_code == kTimedOut) return "hangs";
  if (run.exit_code != 0 && run.exit_code != 1) return "exit code " + std::to_string(run.exit_code);
  if (sanitizer_spoke(run.err)) return "sanitizer: " + run.err;
  return plan.check(run, prepared, undisturbed);
}

// The failures planned at each point: one, the errors of an operation
// taking turns over its calls so that every kind is met along the run, or
// every error of its list.
std::vector<std::string> faults_at(const std::vector<Point>& points) {
  std::vector<std::string> faults;
  for (const Point& point : points) {
    const std::vector<std::string> errors = errors_for(point.operation);
    const std::string at = point.operation + ":" + std::to_string(point.call) + ":";
    if (!meets_every_error(point.operation)) {
      faults.push_back(at + errors[point.call % errors.size()]);
      continue;
    }
    for (const std::string& error : errors) faults.push_back(at + error);
  }
  return faults;
}

// The runs are separate processes in directories of their own: a few go at
// once, except where another process must hold the table, which is started
// by fork and so kept to one thread. The installations are all made first,
// so that no program started meanwhile inherits a file being written (and
// its lock). Gives the problems found, one per fault that had one.
std::vector<std::string> sweep(const SweepPlan& plan, const Undisturbed& undisturbed,
                               const std::vector<std::string>& faults) {
  std::vector<Prepared> prepared;
  for (std::size_t i = 0; i < faults.size(); ++i) prepared.push_back(plan.prepare());
  std::vector<std::string> problems;
  std::mutex guard;
  std::atomic<std::size_t> next{0};
  auto worker = [&] {
    for (std::size_t i = next++; i < faults.size(); i = next++) {
      const std::string& fault = faults[i];
      const std::string problem = check_run(plan, fault, prepared[i], undisturbed.run);
      if (problem.empty()) continue;
      const std::lock_guard<std::mutex> lock(guard);
      problems.push_back(fault + ": " + problem);
    }
  };
  const unsigned workers =
      plan.one_at_a_time ? 1u : std::max(2u, std::thread::hardware_concurrency());
  std::vector<std::thread> threads;
  for (unsigned w = 0; w < workers; ++w) threads.emplace_back(worker);
  for (std::thread& t : threads) t.join();
  return problems;
}

SweepPlan report_plan(const Scenario& scenario) {
  SweepPlan plan;
  plan.prepare = [&scenario] {
    Prepared p{installation(scenario), {}};
    p.before = directory_state(p.dir->path().string());
    return p;
  };
  plan.run = [&scenario](const TempDir& dir, const std::vector<std::string>& environment) {
    return run_in(scenario, dir, environment);
  };
  plan.check = check_report_run;
  plan.one_at_a_time = scenario.hold_table;
  return plan;
}

// ---- The companion command ----

const std::string kCompanion = QM_BINARY_DIR "/quillmark-control";
const std::string kOldFile = "the old file";

struct CompanionScenario {
  const char* what;
  std::vector<std::string> arguments;
  std::string written;      // the file the command writes; empty for none
  bool old_file = true;     // the file is there before the run
};

const std::vector<CompanionScenario>& companion_scenarios() {
  static const std::vector<CompanionScenario> all = {
      {"write, replacing",
       {"write", "CONTROLE.OVL", "--force", "NUMEMP=3", "NOMEMP1001=Padaria", "NVERSAO1=X",
        "NO_HD=48213", "NO_US1=5"},
       "CONTROLE.OVL"},
      {"write, a new file", {"write", "CONTROLE.OVL", "NUMEMP=3", "VALOR:N=12.5"}, "CONTROLE.OVL",
       false},
      {"companies, replacing",
       {"companies", "FIRMAS.DAT", "--force", "--count", "2000", "Padaria|Campinas"},
       "FIRMAS.DAT"},
      {"inventory", {"inventory", "site"}, ""},
  };
  return all;
}

testing_support::ProcessRun run_companion(const CompanionScenario& scenario, const TempDir& dir,
                                          std::vector<std::string> environment) {
  std::vector<std::string> arguments = {kRunLimitSeconds, kCompanion};
  arguments.insert(arguments.end(), scenario.arguments.begin(), scenario.arguments.end());
  environment.push_back("SOURCE_DATE_EPOCH=976752000");
  return testing_support::run_program("/usr/bin/timeout", arguments, dir.path().string(),
                                      environment);
}

// The directory whose files a run may change: the installation the
// inventory reads, or the one the command writes into.
std::string watched_directory(const CompanionScenario& scenario, const TempDir& dir) {
  return scenario.written.empty() ? dir.file("site") : dir.path().string();
}

Prepared companion_directory(const CompanionScenario& scenario) {
  Prepared p{std::make_unique<TempDir>(), {}};
  if (scenario.written.empty()) {
    std::filesystem::create_directory(p.dir->file("site"));
    typical(p.dir->file("site"));
  } else if (scenario.old_file) {
    write_old_file(p.dir->file(scenario.written), kOldFile);
  }
  p.before = directory_state(watched_directory(scenario, *p.dir));
  return p;
}

// One line, in the command's name, says what failed.
bool one_line_from_the_command(const std::string& err) {
  return err.rfind("quillmark-control: ", 0) == 0 && err.find('\n') == err.size() - 1;
}

// A writer leaves the old file (or none) or the whole new one, and nothing
// beside it; the inventory leaves the installation as it was and gives a
// line for it whose outcome says the report fails there or the directory
// could not be read, or the undisturbed listing.
std::string check_companion_run(const CompanionScenario& scenario,
                                const std::string& whole_new,
                                const testing_support::ProcessRun& run, Prepared& prepared,
                                const testing_support::ProcessRun& undisturbed) {
  auto after = directory_state(watched_directory(scenario, *prepared.dir));
  auto before = prepared.before;
  if (scenario.written.empty()) {
    if (run.exit_code == 0 && run.out != undisturbed.out) return "exit 0, other output: " + run.out;
    const bool row_says_broken = run.out.find("  fails  ") != std::string::npos ||
                                 run.out.find("  unknown  ") != std::string::npos;
    if (run.exit_code == 1 && !row_says_broken && !one_line_from_the_command(run.err)) {
      return "unclear output: " + run.out + run.err;
    }
  } else {
    const auto written = after.find(scenario.written);
    const std::string now = written == after.end() ? "(none)" : written->second.bytes;
    const std::string old = scenario.old_file ? kOldFile : "(none)";
    if (now != old && now != whole_new) return "torn file of " + std::to_string(now.size()) + " bytes";
    if (run.exit_code == 0 && now != whole_new) return "exit 0 without the new file";
    if (run.exit_code == 1 && now != old) return "exit 1 with the new file in place";
    if (run.exit_code == 1 && !one_line_from_the_command(run.err)) return "unclear output: " + run.err;
    if (scenario.old_file) {
      const std::string list =
          check_access_list(prepared.dir->file(scenario.written), run.err);
      if (!list.empty()) return list;
    }
    after.erase(scenario.written);
    before.erase(scenario.written);
  }
  if (!(after == before)) return "a file changed, or a side file was left";
  if (std::filesystem::exists(prepared.dir->file("error.log"))) return "error.log written";
  return {};
}

SweepPlan companion_plan(const CompanionScenario& scenario, const std::string& whole_new) {
  SweepPlan plan;
  plan.prepare = [&scenario] { return companion_directory(scenario); };
  plan.run = [&scenario](const TempDir& dir, const std::vector<std::string>& environment) {
    return run_companion(scenario, dir, environment);
  };
  plan.check = [&scenario, whole_new](const testing_support::ProcessRun& run, Prepared& prepared,
                                      const testing_support::ProcessRun& undisturbed) {
    return check_companion_run(scenario, whole_new, run, prepared, undisturbed);
  };
  return plan;
}

// What the command writes when nothing fails.
std::string undisturbed_file(const CompanionScenario& scenario) {
  if (scenario.written.empty()) return {};
  Prepared p = companion_directory(scenario);
  const testing_support::ProcessRun run = run_companion(scenario, *p.dir, {});
  EXPECT_EQ(run.exit_code, 0) << run.err;
  return read_file(p.dir->file(scenario.written));
}

TEST(FailureSweep, EverySingleFailedCallEndsInWordsAndLeavesTheFilesWhole) {
  ASSERT_TRUE(std::filesystem::exists("/usr/bin/timeout"));
  std::size_t points = 0;
  std::size_t runs = 0;
  for (const Scenario& scenario : scenarios()) {
    SCOPED_TRACE(scenario.what);
    const SweepPlan plan = report_plan(scenario);
    const Undisturbed undisturbed = undisturbed_run(plan, kSampleStride);
    ASSERT_FALSE(undisturbed.calls.empty());
    const std::vector<std::string> faults = faults_at(undisturbed.calls);
    points += undisturbed.calls.size();
    runs += faults.size();
    for (const std::string& problem : sweep(plan, undisturbed, faults)) ADD_FAILURE() << problem;
  }
  std::cout << "[ sweep    ] " << points << " failure points of the report, " << runs << " runs\n";
}

TEST(FailureSweep, TheCompanionLeavesTheOldFileOrAWholeNewOneAndSaysWhatFailed) {
  ASSERT_TRUE(std::filesystem::exists("/usr/bin/timeout"));
  std::size_t points = 0;
  std::size_t runs = 0;
  for (const CompanionScenario& scenario : companion_scenarios()) {
    SCOPED_TRACE(scenario.what);
    const SweepPlan plan = companion_plan(scenario, undisturbed_file(scenario));
    // The companion's runs are short: every call fails.
    const Undisturbed undisturbed = undisturbed_run(plan, 1);
    ASSERT_EQ(undisturbed.run.exit_code, 0) << undisturbed.run.err;
    ASSERT_FALSE(undisturbed.calls.empty());
    const std::vector<std::string> faults = faults_at(undisturbed.calls);
    points += undisturbed.calls.size();
    runs += faults.size();
    for (const std::string& problem : sweep(plan, undisturbed, faults)) ADD_FAILURE() << problem;
  }
  std::cout << "[ sweep    ] " << points << " failure points of the companion, " << runs
            << " runs\n";
}

#endif

}  // namespace
}  // namespace e2e
