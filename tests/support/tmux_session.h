// A tmux server of a test's own, to run programs in a real terminal and
// read the screen back.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "support/test_support.h"

namespace testing_support {

bool tmux_available();
// What a shell command writes to standard output.
std::string command_output(const std::string& command);

// The text in single quotes for the shell; a quote in it stays a quote.
std::string shell_quoted(const std::string& text);

// One session of 80 x 25 in a UTF-8 locale, on the socket `name`.sock in
// `dir`; the server ends with the object.
class TmuxSession {
 public:
  explicit TmuxSession(const TempDir& dir, const std::string& name = "tmux");
  ~TmuxSession();
  TmuxSession(const TmuxSession&) = delete;
  TmuxSession& operator=(const TmuxSession&) = delete;

  // Starts the session running `shell_command`.
  void start(const std::string& shell_command);
  // The pane's rows as text, trailing blanks and empty rows at the end cut.
  std::string capture();
  // The same with the colours, as escape sequences.
  std::string capture_coloured();
  // tmux's display-message for `format` (for example "#{cursor_y}").
  std::string show(const std::string& format);
  void send_keys(const std::string& keys);
  // From now on, every byte written to the pane is added to the file.
  void log_output(const std::string& path);
  // Makes the window `columns` x `rows`; the program in it is told.
  void resize(int columns, int rows);

 private:
  std::string prefix_;
};

// Polls `done` until it holds, for up to a minute of wall time: what a
// terminal shows has no event to wait on, and on a busy machine a program
// may take many seconds to get there. Only a failure waits that long.
bool eventually(const std::function<bool()>& done);

std::vector<std::string> lines_of(const std::string& text);

}  // namespace testing_support
