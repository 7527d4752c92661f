// Holds a file open for writing, as another program writing it would, and
// lets everybody else share it for reading and writing.
//
//   hold_for_writing FILE READY RELEASE
//
// Once the file is open, READY is created holding "held" (or "failed N"
// with the system's error code); the file is closed when RELEASE exists,
// or after a minute.
#include <windows.h>

#include <cstdio>
#include <string>

namespace {

void say(const char* path, const std::string& text) {
  std::FILE* file = std::fopen(path, "wb");
  if (file == nullptr) return;
  std::fputs(text.c_str(), file);
  std::fclose(file);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) return 2;
  HANDLE file = ::CreateFileA(argv[1], GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    say(argv[2], "failed " + std::to_string(::GetLastError()));
    return 1;
  }
  say(argv[2], "held");
  for (int waited = 0; waited < 60000; waited += 20) {
    if (::GetFileAttributesA(argv[3]) != INVALID_FILE_ATTRIBUTES) break;
    ::Sleep(20);
  }
  ::CloseHandle(file);
  return 0;
}
