// Sets up the console the way a test needs it, runs a program on it, and
// reports how the console was left.
//
//   console_host [--rows N] [--code-page CP] [--ctrl-c-when FILE]
//                --report FILE -- PROGRAM [ARGUMENT...]
//
// --rows makes the screen buffer N rows tall (the window keeps its size),
// as current consoles are; --code-page sets the output and input code
// pages; --ctrl-c-when sends a Ctrl+C event to the console once FILE
// exists. When the program has ended, the report file gets one line:
//   exit=CODE output_cp=CP input_cp=CP buffer_rows=N
// and the host exits with the program's exit code.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

struct Options {
  int rows = 0;
  UINT code_page = 0;
  std::string ctrl_c_when;
  std::string report;
  std::string command_line;
};

// Arguments go to the program as they are, each in double quotes.
Options parse(int argc, char** argv) {
  Options options;
  int i = 1;
  for (; i < argc; ++i) {
    const std::string name = argv[i];
    if (name == "--") break;
    if (i + 1 >= argc) break;
    const char* value = argv[++i];
    if (name == "--rows") options.rows = std::atoi(value);
    if (name == "--code-page") options.code_page = static_cast<UINT>(std::atoi(value));
    if (name == "--ctrl-c-when") options.ctrl_c_when = value;
    if (name == "--report") options.report = value;
  }
  for (++i; i < argc; ++i) {
    if (!options.command_line.empty()) options.command_line += ' ';
    options.command_line += std::string("\"") + argv[i] + "\"";
  }
  return options;
}

// The host itself outlives the Ctrl+C event it sends.
BOOL WINAPI keep_running(DWORD event) { return event == CTRL_C_EVENT ? TRUE : FALSE; }

HANDLE console_output() {
  return ::CreateFileA("CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                       nullptr, OPEN_EXISTING, 0, nullptr);
}

void make_buffer_tall(int rows) {
  HANDLE output = console_output();
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (::GetConsoleScreenBufferInfo(output, &info)) {
    ::SetConsoleScreenBufferSize(output, COORD{info.dwSize.X, static_cast<SHORT>(rows)});
  }
  ::CloseHandle(output);
}

int buffer_rows() {
  HANDLE output = console_output();
  CONSOLE_SCREEN_BUFFER_INFO info{};
  const int rows = ::GetConsoleScreenBufferInfo(output, &info) ? info.dwSize.Y : 0;
  ::CloseHandle(output);
  return rows;
}

bool exists(const std::string& path) {
  return ::GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

DWORD run(const Options& options) {
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  std::string command_line = options.command_line;
  if (!::CreateProcessA(nullptr, command_line.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        nullptr, &startup, &process)) {
    return 255;
  }
  bool sent = options.ctrl_c_when.empty();
  while (::WaitForSingleObject(process.hProcess, 50) == WAIT_TIMEOUT) {
    if (!sent && exists(options.ctrl_c_when)) {
      ::GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0);
      sent = true;
    }
  }
  DWORD code = 0;
  ::GetExitCodeProcess(process.hProcess, &code);
  ::CloseHandle(process.hThread);
  ::CloseHandle(process.hProcess);
  return code;
}

}  // namespace

int main(int argc, char** argv) {
  const Options options = parse(argc, argv);
  if (options.command_line.empty() || options.report.empty()) {
    std::fprintf(stderr, "usage: console_host [options] --report FILE -- PROGRAM [ARGUMENT...]\n");
    return 255;
  }
  ::SetConsoleCtrlHandler(keep_running, TRUE);
  if (options.code_page != 0) {
    ::SetConsoleOutputCP(options.code_page);
    ::SetConsoleCP(options.code_page);
  }
  if (options.rows > 0) make_buffer_tall(options.rows);
  const DWORD code = run(options);
  std::FILE* report = std::fopen(options.report.c_str(), "wb");
  if (report != nullptr) {
    std::fprintf(report, "exit=%lu output_cp=%u input_cp=%u buffer_rows=%d\n",
                 static_cast<unsigned long>(code), ::GetConsoleOutputCP(), ::GetConsoleCP(),
                 buffer_rows());
    std::fclose(report);
  }
  return static_cast<int>(code);
}
