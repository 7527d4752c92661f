// The compiled yardstick's table cursor: the layout's header read, the
// record count taken from the file size, and the cursor stepped by calls,
// with no runtime under it (no values, no variables, no activations, no
// drivers). Shared by the bench programs, which link nothing of the
// table layer.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>

// Only the layout's constants: nothing of the table layer is linked in.
#include "tables/table_layout.h"

namespace bench {

using tables::kHeaderLengthOffset;
using tables::kHeaderSize;
using tables::kRecordLengthOffset;

struct Cursor {
  int fd = -1;
  std::int64_t header_length = 0;
  std::int64_t record_length = 1;
  std::uint32_t record_count = 0;
  std::uint32_t record_number = 0;
  bool at_end = false;
};

inline void count_records(Cursor& cursor) {
  struct stat status {};
  if (::fstat(cursor.fd, &status) != 0) return;
  std::int64_t count = (status.st_size - cursor.header_length) / cursor.record_length;
  cursor.record_count =
      static_cast<std::uint32_t>(std::clamp<std::int64_t>(count, 0, UINT32_MAX - 1));
}

// The steps are calls, as they are for any program that walks a table
// through a library of its own; inlined, the loop would fold into a few
// instructions that no table layer could match.
[[gnu::noinline]] inline void go_to_record(Cursor& cursor, std::uint32_t number) {
  if (number > cursor.record_count) count_records(cursor);
  bool on_record = number >= 1 && number <= cursor.record_count;
  cursor.record_number = on_record ? number : cursor.record_count + 1;
  cursor.at_end = !on_record;
}

[[gnu::noinline]] inline bool at_end(const Cursor& cursor) { return cursor.at_end; }

[[gnu::noinline]] inline void skip_one(Cursor& cursor) {
  go_to_record(cursor, cursor.record_number + 1);
}

inline bool open_table(const char* path, Cursor& cursor) {
  cursor.fd = ::open(path, O_RDONLY | O_CLOEXEC);
  unsigned char header[kHeaderSize];
  if (cursor.fd < 0 || ::pread(cursor.fd, header, kHeaderSize, 0) != kHeaderSize) return false;
  cursor.header_length = header[kHeaderLengthOffset] | header[kHeaderLengthOffset + 1] << 8;
  cursor.record_length = header[kRecordLengthOffset] | header[kRecordLengthOffset + 1] << 8;
  if (cursor.record_length == 0) return false;
  count_records(cursor);
  return true;
}

// Closes the table's file.
inline void close_table(Cursor& cursor) {
  if (cursor.fd >= 0) ::close(cursor.fd);
  cursor.fd = -1;
}

// Walks the open table from the first record to the end: "while not at
// end: count, skip one". The number of records walked.
inline std::uint64_t walk(Cursor& cursor) {
  std::uint64_t counted = 0;
  go_to_record(cursor, 1);
  while (!at_end(cursor)) {
    ++counted;
    skip_one(cursor);
  }
  return counted;
}

}  // namespace bench
