/*
 * Answers questions about the system the program runs on, such as its version, memory, working
 * directory and clock. The answers come from Windows at the time of the call and are not kept. A
 * failed query yields a plain fallback, an empty string or zero; only the disk query passes on an
 * error code as well.
 */
#include "platform/os_queries.h"

#include <windows.h>

#include "platform/ascii_case.h"
#include "platform/windows_version.h"

namespace platform {
namespace {

// The version record; false when the system does not give it.
bool read_version_record(WindowsVersionRecord& record) {
  OSVERSIONINFOEXA info{};
  // The size tells the system that the longer record is passed, the one with the product, suite
  // and service pack fields.
  info.dwOSVersionInfoSize = sizeof info;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
  if (!::GetVersionExA(reinterpret_cast<OSVERSIONINFOA*>(&info))) return false;
#pragma GCC diagnostic pop
  record.major = info.dwMajorVersion;
  record.minor = info.dwMinorVersion;
  record.build = info.dwBuildNumber;
  record.platform = static_cast<WindowsVersionRecord::Platform>(info.dwPlatformId);
  record.product = static_cast<WindowsVersionRecord::Product>(info.wProductType);
  record.suite = info.wSuiteMask;
  record.service_pack = info.szCSDVersion;
  return true;
}

}  // namespace

std::string operating_system_text() {
  WindowsVersionRecord record;
  if (!read_version_record(record)) return "Windows";
  return windows_version_text(record);
}

// A name longer than the system's short computer names does not fit the
// buffer, and the call fails: the name is then empty.
std::string computer_name() {
  char name[MAX_COMPUTERNAME_LENGTH + 1] = {};
  DWORD size = sizeof name;
  if (!::GetComputerNameA(name, &size)) return {};
  // On success size has become the name's length without the closing null.
  return std::string(name, size);
}

std::uint64_t available_memory() {
  MEMORYSTATUSEX status{};
  status.dwLength = sizeof status;
  if (!::GlobalMemoryStatusEx(&status)) return 0;
  return status.ullAvailPhys;
}

std::string current_directory() {
  // Without a buffer the call returns the room needed, closing null included: 7 for "C:\dir",
  // where the second call returns 6.
  const DWORD needed = ::GetCurrentDirectoryA(0, nullptr);
  if (needed == 0) return {};
  std::string directory(needed, '\0');
  const DWORD length = ::GetCurrentDirectoryA(needed, directory.data());
  // Another thread may switch to a longer directory between the two calls; the result is then the
  // room needed, and the buffer holds no usable path.
  if (length == 0 || length >= needed) return {};
  directory.resize(length);
  return directory;
}

std::string current_drive() {
  const std::string directory = current_directory();
  // A network path such as "\\server\share" has no drive letter and gives an empty string.
  if (directory.size() < 2 || directory[1] != ':') return {};
  return std::string(1, ascii_upper(directory[0]));
}

FreeSpace free_disk_space(const std::string& directory) {
  // The bytes open to the calling user, which a quota can make fewer than the disk has free.
  ULARGE_INTEGER for_caller{};
  if (!::GetDiskFreeSpaceExA(directory.c_str(), &for_caller, nullptr, nullptr)) {
    return FreeSpace{0, static_cast<std::uint16_t>(::GetLastError())};
  }
  return FreeSpace{for_caller.QuadPart, 0};
}

LocalDateTime local_date_time() {
  SYSTEMTIME now{};
  ::GetLocalTime(&now);
  return LocalDateTime{now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute, now.wSecond};
}

}  // namespace platform
