/*
 * Asks the system about the machine, its memory and disk, the current directory and the clock,
 * keeping nothing between calls. Failure shows in the returned value: a fixed or empty text, zero,
 * a default date, or an error code beside the free space.
 */
#include "platform/os_queries.h"

#include <sys/statvfs.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <ctime>
#include <fstream>
#include <vector>

#include "platform/os_error.h"

namespace platform {

std::string operating_system_text() {
  struct utsname names {};
  if (::uname(&names) != 0) return "Linux";
  return std::string(names.sysname) + ' ' + names.release + ' ' + names.machine;
}

std::string computer_name() {
  char name[HOST_NAME_MAX + 1] = {};
  // One byte is held back, so the zeroed array still ends the name if it is cut short.
  if (::gethostname(name, sizeof name - 1) != 0) return {};
  return name;
}

// The kernel's estimate of memory available without swapping, from
// /proc/meminfo ("MemAvailable:  123456 kB"); free pages when it is absent.
std::uint64_t available_memory() {
  std::ifstream meminfo("/proc/meminfo");
  std::string label;
  std::uint64_t kilobytes = 0;
  std::string unit;
  // A pass needs a label, a number and a unit, so the wanted line must come before the lines that
  // have no unit.
  while (meminfo >> label >> kilobytes >> unit) {
    if (label == "MemAvailable:") return kilobytes * 1024;
  }
  const long pages = ::sysconf(_SC_AVPHYS_PAGES);
  const long page_size = ::sysconf(_SC_PAGESIZE);
  if (pages < 0 || page_size < 0) return 0;
  return static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(page_size);
}

std::string current_directory() {
  std::vector<char> buffer(PATH_MAX);
  // ERANGE means the path did not fit: the buffer doubles until it does.
  while (::getcwd(buffer.data(), buffer.size()) == nullptr) {
    if (errno != ERANGE) return {};
    buffer.resize(buffer.size() * 2);
  }
  return buffer.data();
}

std::string current_drive() { return {}; }

FreeSpace free_disk_space(const std::string& directory) {
  struct statvfs figures {};
  if (::statvfs(directory.c_str(), &figures) != 0) return FreeSpace{0, os_error_code(errno)};
  // Blocks open to unprivileged users, counted in units of f_frsize, not f_bsize.
  return FreeSpace{static_cast<std::uint64_t>(figures.f_bavail) * figures.f_frsize, 0};
}

LocalDateTime local_date_time() {
  const std::time_t now = std::time(nullptr);
  struct tm local {};
  if (::localtime_r(&now, &local) == nullptr) return {};
  // The C library counts years from 1900 and months from 0: 124 and 0 become 2024 and 1.
  return LocalDateTime{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                       local.tm_hour, local.tm_min, local.tm_sec};
}

}  // namespace platform
