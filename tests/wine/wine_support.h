// What the Wine tests share: where the Windows build and Wine are, a tmux
// pane per program, and the sample installation.
//
// QM_WINDOWS_BUILD names the Windows build to run (build-windows when
// unset) and QM_WINE the Wine loader that runs it (the 64-bit one when
// unset; the 32-bit build takes the 32-bit one). Wine needs a prefix set up
// beforehand (make check-windows does it).
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "support/process_runner.h"
#include "support/test_support.h"
#include "support/tmux_session.h"

namespace wine_testing {

namespace fs = std::filesystem;

const std::string& windows_build();
// A program of the Windows build: quillmark.exe, quillmark-control.exe, or
// a test helper.
std::string windows_program(const std::string& name);
// The shell command that runs a Windows program with these arguments
// (already quoted for the shell) under Wine, in the test's prefix.
std::string wine_command(const std::string& program, const std::string& arguments = "");
// The Wine loader and the environment it runs in, for run_program.
const std::string& wine_loader();
std::vector<std::string> wine_environment();

// Runs a Windows program of the build (as windows_program names it) under
// Wine in `directory`, as run_program runs a Linux one.
testing_support::ProcessRun run_under_wine(const std::string& program,
                                           std::vector<std::string> arguments,
                                           const fs::path& directory);

// Whether the Windows build and Wine are there; the test is skipped if not.
bool windows_build_present();
// Starts Wine's server for the prefix, detached from the test's own output,
// so that no program's pipe waits on it; it ends on its own a little while
// after the last Windows program.
void start_wine_server();

// One program in a tmux pane of its own, on a server of the test's own.
class Pane : public testing_support::TmuxSession {
 public:
  using TmuxSession::TmuxSession;

  // Runs the command in `dir`; its exit code lands in the file "rc" there,
  // and the pane stays open so its last screen can be read.
  void start_in(const fs::path& dir, const std::string& command);
  std::string screen() { return capture(); }
  // The rows holding `text`, with their colours as tmux keeps them.
  std::string coloured_rows_with(const std::string& text);
};

// Waits up to a minute: Wine's start is slow on a busy machine.
bool eventually(const std::function<bool()>& done);

std::string exit_code(const fs::path& dir);

void copy_sample(const fs::path& to, bool control_file, bool companies);

}  // namespace wine_testing
