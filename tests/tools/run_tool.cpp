/*
 * Runs the built quillmark-control as a child process, waits for it to end, and returns its exit
 * code with what it wrote to standard output and standard error. Both streams go to files in a
 * temporary directory that are read after the child has ended, so much output cannot fill a pipe
 * and block it.
 */
#include "run_tool.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string_view>

#include "support/test_support.h"

extern char** environ;

namespace tools_test {

ToolRun run_tool(const std::vector<std::string>& arguments, const std::string& directory,
                 const std::vector<std::string>& environment) {
  const std::string program = QM_BINARY_DIR "/quillmark-control";
  testing_support::TempDir captured;
  const std::string out_path = captured.file("out");
  const std::string err_path = captured.file("err");

  std::vector<std::string> words{program};
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  // These pointers lead into the strings of `words`, which must not grow or change until the spawn
  // is done.
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);

  std::vector<std::string> env_words(environment);
  std::vector<char*> envp;
  auto overridden = [&](const char* entry) {
    for (const std::string& e : environment) {
      // The "=" stays in the name, so an entry for "PATH=" does not also drop "PATHS=...".
      std::string name = e.substr(0, e.find('=') + 1);
      if (std::string_view(entry).starts_with(name)) return true;
    }
    return false;
  };
  for (char** e = environ; *e != nullptr; ++e) {
    if (!overridden(*e)) envp.push_back(*e);
  }
  for (std::string& e : env_words) envp.push_back(e.data());
  envp.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Actions run in the order added: the files are opened before the child changes directory.
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addchdir_np(&actions, directory.c_str());

  ToolRun run;
  pid_t pid = 0;
  if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data()) == 0) {
    int status = 0;
    waitpid(pid, &status, 0);
    // A child ended by a signal has no exit status and gives -1.
    run.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.out = testing_support::read_file(out_path);
    run.err = testing_support::read_file(err_path);
  }
  posix_spawn_file_actions_destroy(&actions);
  return run;
}

}  // namespace tools_test
