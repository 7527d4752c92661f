/*
 * Turns each TmuxSession call into a tmux client command run through popen. The constructor just
 * builds the common prefix, which names the session's own socket; start creates the session, and
 * the calls that address target 0 need it first. Exit statuses are dropped, so a failed command
 * shows only as missing output.
 */
#include "support/tmux_session.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <thread>

namespace testing_support {
std::string command_output(const std::string& command) {
  std::string out;
  std::FILE* pipe = ::popen(command.c_str(), "r");
  // A pipe that cannot be opened reads the same as a command that printed nothing.
  if (pipe == nullptr) return out;
  char buffer[4096];
  std::size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
  ::pclose(pipe);
  return out;
}

bool tmux_available() { return std::system("command -v tmux >/dev/null 2>&1") == 0; }

std::string shell_quoted(const std::string& text) {
  std::string quoted = "'";
  // it's becomes 'it'\''s': close the quotes, add an escaped quote, open them again.
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

TmuxSession::TmuxSession(const TempDir& dir, const std::string& name)
    : prefix_("LANG=C.UTF-8 LC_ALL=C.UTF-8 tmux -u -f /dev/null -S " +
              shell_quoted(dir.file(name + ".sock")) + " ") {}

TmuxSession::~TmuxSession() { command_output(prefix_ + "kill-server 2>/dev/null"); }

void TmuxSession::start(const std::string& shell_command) {
  command_output(prefix_ + "new-session -d -x 80 -y 25 " + shell_quoted(shell_command));
}

void TmuxSession::log_output(const std::string& path) {
  // Quoted twice, because two shells read it: the one popen starts, then the one tmux runs cat in.
  command_output(prefix_ + "pipe-pane -o -t 0 " + shell_quoted("cat >> " + shell_quoted(path)));
}

std::string TmuxSession::capture() { return command_output(prefix_ + "capture-pane -p -t 0"); }

std::string TmuxSession::capture_coloured() {
  return command_output(prefix_ + "capture-pane -p -e -t 0");
}

std::string TmuxSession::show(const std::string& format) {
  return command_output(prefix_ + "display-message -p -t 0 " + shell_quoted(format));
}

// keys stays unquoted, so the shell splits it into arguments: x Enter types x and presses Enter.
void TmuxSession::send_keys(const std::string& keys) { command_output(prefix_ + "send-keys -t 0 " + keys); }

void TmuxSession::resize(int columns, int rows) {
  command_output(prefix_ + "resize-window -t 0 -x " + std::to_string(columns) + " -y " +
                 std::to_string(rows));
}

bool eventually(const std::function<bool()>& done) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
  for (;;) {
    if (done()) return true;
    // Checked after done, so done runs at least once and again after the last sleep.
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

}  // namespace testing_support
