// The yardstick for the inventory: the least any reader of an installation
// must do, as a plain compiled loop with no runtime under it.
//
//   inventory_floor DIR ...
//
// Per directory: one scan of it that finds the control file (CONTROLE.OVL,
// else CONTROLE.IC) and the companies table (FIRMAS.DAT), each the first
// entry in byte order that matches without regard to case; the control
// file read whole; the table's header read and its records walked. It
// prints "DIR CONTROL-FILE RECORDS" per directory and exits 0; 1 when any
// directory lacks either file or cannot be read.
#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "table_cursor.h"

namespace {

constexpr std::size_t kReadSize = 64 * 1024;

// The entry of the directory that each wanted name reaches.
struct Found {
  std::string overlay;   // CONTROLE.OVL
  std::string ic;        // CONTROLE.IC
  std::string table;     // FIRMAS.DAT
};

void keep_lowest(std::string& kept, const char* name) {
  if (kept.empty() || kept > name) kept = name;
}

bool scan(const std::string& directory, Found& found) {
  DIR* stream = ::opendir(directory.c_str());
  if (stream == nullptr) return false;
  while (const dirent* entry = ::readdir(stream)) {
    if (::strcasecmp(entry->d_name, "CONTROLE.OVL") == 0) keep_lowest(found.overlay, entry->d_name);
    if (::strcasecmp(entry->d_name, "CONTROLE.IC") == 0) keep_lowest(found.ic, entry->d_name);
    if (::strcasecmp(entry->d_name, "FIRMAS.DAT") == 0) keep_lowest(found.table, entry->d_name);
  }
  ::closedir(stream);
  return true;
}

// Reads the file to its end; the bytes read, or -1.
long long read_whole(const std::string& path) {
  static char buffer[kReadSize];
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return -1;
  long long total = 0;
  for (ssize_t got; (got = ::read(fd, buffer, sizeof buffer)) > 0;) total += got;
  ::close(fd);
  return total;
}

bool read_installation(const std::string& directory) {
  Found found;
  if (!scan(directory, found)) return false;
  const std::string& control = found.overlay.empty() ? found.ic : found.overlay;
  if (control.empty() || found.table.empty()) return false;
  if (read_whole(directory + '/' + control) < 0) return false;
  bench::Cursor cursor;
  const bool opened = bench::open_table((directory + '/' + found.table).c_str(), cursor);
  const std::uint64_t records = opened ? bench::walk(cursor) : 0;
  bench::close_table(cursor);
  if (!opened) return false;
  std::printf("%s %s %llu\n", directory.c_str(), control.c_str(),
              static_cast<unsigned long long>(records));
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  int status = 0;
  for (int i = 1; i < argc; ++i) {
    if (!read_installation(argv[i])) {
      std::fprintf(stderr, "inventory_floor: cannot read the installation %s\n", argv[i]);
      status = 1;
    }
  }
  return status;
}
