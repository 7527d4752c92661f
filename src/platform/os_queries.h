// Facts about the machine and the process, for the error log.
#pragma once

#include <cstdint>
#include <string>

namespace platform {

// The operating system's name and version. On POSIX systems its name,
// release and machine, e.g. "Linux 6.1.0-18-amd64 x86_64" ("Linux" alone
// when they cannot be read); on Windows the text of the version record
// (windows_version.h), "Windows" alone when it cannot be read.
std::string operating_system_text();

// The host name; empty when it cannot be read.
std::string computer_name();

// Physical memory available for new work, in bytes (the kernel's estimate,
// free memory when it gives none); 0 when unknown.
std::uint64_t available_memory();

// The absolute current directory; empty when it cannot be read.
std::string current_directory();

// The current drive's letter, upper case; empty where paths have no drives
// or it cannot be read.
std::string current_drive();

struct FreeSpace {
  std::uint64_t bytes = 0;     // free for this user
  std::uint16_t os_error = 0;  // 0, or why the query failed
};

// Free space of the file system holding the directory.
FreeSpace free_disk_space(const std::string& directory = ".");

struct LocalDateTime {
  int year = 0;    // e.g. 2024
  int month = 0;   // 1 to 12
  int day = 0;     // 1 to 31
  int hour = 0;    // 0 to 23
  int minute = 0;
  int second = 0;
};

LocalDateTime local_date_time();

}  // namespace platform
