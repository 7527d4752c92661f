// Every system call of the file layer made to fail, one at a time: the
// report and its main error paths are run once per failure point, with the
// failure plan of the tests' build (QM_FAULTS). Whatever fails, the program
// must end by itself with 0 or 1, leave every input file as it was, tell the
// user in words, and leave the old error.log or a whole new one.
#include <gtest/gtest.h>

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

// The scenario's installation with an earlier error.log, in a fresh
// directory.
std::unique_ptr<TempDir> installation(const Scenario& scenario) {
  auto dir = std::make_unique<TempDir>();
  scenario.make(dir->path().string());
  write_file(dir->file("error.log"), kOldLog);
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
// one call in kSampleStride, spread over each run's calls and operations.
// QM_SWEEP_ALL=1 in the environment fails every single call.
constexpr std::size_t kSampleStride = 8;

bool sweep_all() { return std::getenv("QM_SWEEP_ALL") != nullptr; }

struct Undisturbed {
  testing_support::ProcessRun run;
  std::vector<Point> calls;  // every call the run makes, in order
};

Undisturbed undisturbed_run(const Scenario& scenario) {
  TempDir traced;
  const std::string trace = traced.file("calls");
  Undisturbed result;  // with the calls that are to fail
  result.run = run_in(scenario, *installation(scenario), {"QM_FAULT_TRACE=" + trace});
  std::ifstream lines(trace);
  Point point;
  for (std::size_t i = 0; lines >> point.operation >> point.call; ++i) {
    if (sweep_all() || i % kSampleStride == 0) result.calls.push_back(point);
  }
  return result;
}

// The errors a call of this operation may realistically meet.
std::vector<std::string> errors_for(const std::string& operation) {
  if (operation == "read") return {"EIO", "EINTR", "short"};
  if (operation == "write") return {"ENOSPC", "EINTR", "short"};
  if (operation == "open" || operation == "opendir" || operation == "rename" ||
      operation == "unlink") {
    return {"EACCES", "EINTR"};
  }
  if (operation == "close") return {"EIO"};
  return {"EIO", "EINTR"};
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

// Checks one run with one failure; empty when all is well, else what went
// wrong.
// An installation made before the runs start, and its files then.
struct Prepared {
  std::unique_ptr<TempDir> dir;
  std::map<std::string, FileState> before;
};

std::string check_run(const Scenario& scenario, const std::string& fault, Prepared& prepared,
                      const testing_support::ProcessRun& undisturbed) {
  const std::string d = prepared.dir->path().string();
  auto& before = prepared.before;
  const testing_support::ProcessRun run = run_in(scenario, *prepared.dir, {"QM_FAULT=" + fault});
  if (run.exit_code == kTimedOut) return "hangs";
  if (run.exit_code != 0 && run.exit_code != 1) return "exit code " + std::to_string(run.exit_code);
  if (sanitizer_spoke(run.err)) return "sanitizer: " + run.err;
  if (!told_in_words(run, undisturbed)) return "unclear output: " + run.out + run.err;
  auto after = directory_state(d);
  if (!whole_log(after["error.log"].bytes)) return "error.log cut: " + after["error.log"].bytes;
  after.erase("error.log");
  before.erase("error.log");
  after.erase("_error.log");  // an entry cut short may stay in the side file
  if (!(after == before)) return "an input file changed, or a file was left";
  return {};
}

// Each point fails once; the errors of an operation take turns over its
// calls, so every kind is met along the run.
std::string fault_at(const Point& point) {
  const std::vector<std::string> errors = errors_for(point.operation);
  return point.operation + ":" + std::to_string(point.call) + ":" +
         errors[point.call % errors.size()];
}

// The runs are separate processes in directories of their own: a few go at
// once, except where another process must hold the table, which is started
// by fork and so kept to one thread. The installations are all made first,
// so that no program started meanwhile inherits a file being written (and
// its lock). Gives the problems found, one per fault that had one.
std::vector<std::string> sweep(const Scenario& scenario, const Undisturbed& undisturbed) {
  std::vector<Prepared> prepared;
  for (std::size_t i = 0; i < undisturbed.calls.size(); ++i) {
    Prepared p{installation(scenario), {}};
    p.before = directory_state(p.dir->path().string());
    prepared.push_back(std::move(p));
  }
  std::vector<std::string> problems;
  std::mutex guard;
  std::atomic<std::size_t> next{0};
  auto worker = [&] {
    for (std::size_t i = next++; i < undisturbed.calls.size(); i = next++) {
      const std::string fault = fault_at(undisturbed.calls[i]);
      const std::string problem = check_run(scenario, fault, prepared[i], undisturbed.run);
      if (problem.empty()) continue;
      const std::lock_guard<std::mutex> lock(guard);
      problems.push_back(fault + ": " + problem);
    }
  };
  const unsigned workers =
      scenario.hold_table ? 1u : std::max(2u, std::thread::hardware_concurrency());
  std::vector<std::thread> threads;
  for (unsigned w = 0; w < workers; ++w) threads.emplace_back(worker);
  for (std::thread& t : threads) t.join();
  return problems;
}

TEST(FailureSweep, EverySingleFailedCallEndsInWordsAndLeavesTheFilesWhole) {
  ASSERT_TRUE(std::filesystem::exists("/usr/bin/timeout"));
  std::size_t points = 0;
  for (const Scenario& scenario : scenarios()) {
    SCOPED_TRACE(scenario.what);
    const Undisturbed undisturbed = undisturbed_run(scenario);
    ASSERT_FALSE(undisturbed.calls.empty());
    points += undisturbed.calls.size();
    for (const std::string& problem : sweep(scenario, undisturbed)) ADD_FAILURE() << problem;
  }
  std::cout << "[ sweep    ] " << points << " failure points\n";
}

#endif

}  // namespace
}  // namespace e2e
