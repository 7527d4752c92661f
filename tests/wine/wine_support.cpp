/*
 * Finds the Windows build, the Wine prefix and the loader, and starts programs from them in two
 * ways: directly with an argument list and environment, or as a shell command line for a tmux
 * pane. Each path is worked out from the environment on first use and kept in a static, so
 * changing a variable later in the process has no effect. A pane's command leaves its exit status
 * in the file "rc", which exit_code reads back.
 */
#include "wine/wine_support.h"

#include <chrono>
#include <cstdlib>
#include <thread>

namespace wine_testing {
namespace {

using testing_support::shell_quoted;

// A variable set to nothing counts as unset, so an empty QM_WINE still gives the default loader.
std::string from_environment(const char* name, const std::string& otherwise) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0' ? value : otherwise;
}

// The default lies inside the build directory, so QM_WINDOWS_BUILD moves the prefix too unless
// WINEPREFIX is set.
const std::string& wine_prefix() {
  static const std::string prefix = from_environment("WINEPREFIX", windows_build() + "/wineprefix");
  return prefix;
}

}  // namespace

const std::string& windows_build() {
  static const std::string build =
      from_environment("QM_WINDOWS_BUILD", std::string(QM_SOURCE_DIR) + "/build-windows");
  return build;
}

std::string windows_program(const std::string& name) {
  if (name == "quillmark.exe" || name == "quillmark-control.exe") {
    return windows_build() + "/" + name;
  }
  return windows_build() + "/tests/" + name;
}

const std::string& wine_loader() {
  static const std::string loader = from_environment("QM_WINE", "/usr/lib/wine/wine64");
  return loader;
}

std::vector<std::string> wine_environment() {
  return {"WINEPREFIX=" + wine_prefix(), "WINEDEBUG=-all"};
}

// The program goes to Wine as given, not through windows_program, so the caller passes a full path
// here and a bare name to run_under_wine.
std::string wine_command(const std::string& program, const std::string& arguments) {
  std::string command = "WINEPREFIX=" + shell_quoted(wine_prefix()) + " WINEDEBUG=-all " +
                        wine_loader() + " " + shell_quoted(program);
  return arguments.empty() ? command : command + " " + arguments;
}

testing_support::ProcessRun run_under_wine(const std::string& program,
                                           std::vector<std::string> arguments,
                                           const fs::path& directory) {
  arguments.insert(arguments.begin(), windows_program(program));
  return testing_support::run_program(wine_loader(), arguments, directory.string(),
                                      wine_environment());
}

bool windows_build_present() {
  return fs::exists(windows_program("quillmark.exe")) && fs::exists(wine_loader());
}

void start_wine_server() {
  const std::string server = "/usr/lib/wine/wineserver";
  std::system(("WINEPREFIX=" + shell_quoted(wine_prefix()) + " " + server +
               " -p10 </dev/null >/dev/null 2>&1")
                  .c_str());
}

void Pane::start_in(const fs::path& dir, const std::string& command) {
  // The status is written to rc.tmp and then renamed, so whoever polls for "rc" finds either no
  // file or a complete one.
  start("cd " + shell_quoted(dir.string()) + " && " + command +
        "; echo $? > rc.tmp && mv rc.tmp rc; sleep 600");
}

std::string Pane::coloured_rows_with(const std::string& text) {
  std::string rows;
  for (const std::string& row : testing_support::lines_of(capture_coloured())) {
    if (row.find(text) != std::string::npos) rows += row + "\n";
  }
  return rows;
}

bool eventually(const std::function<bool()>& done) {
  // 600 tries with 100 ms between them make the minute; time spent inside done() comes on top.
  for (int i = 0; i < 600; ++i) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return false;
}

std::string exit_code(const fs::path& dir) {
  return testing_support::read_file((dir / "rc").string());
}

// fs::copy_file throws when the target exists, so `to` must not hold these files yet.
void copy_sample(const fs::path& to, bool control_file, bool companies) {
  const fs::path sample = fs::path(QM_SOURCE_DIR) / "sample";
  if (control_file) fs::copy_file(sample / "CONTROLE.OVL", to / "CONTROLE.OVL");
  if (companies) fs::copy_file(sample / "FIRMAS.DAT", to / "FIRMAS.DAT");
}

}  // namespace wine_testing
