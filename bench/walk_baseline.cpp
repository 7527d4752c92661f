// The yardstick for the report's walk: the same cursor stepped over the same
// table by a plain compiled loop, with no runtime under it (no values, no
// variables, no activations, no drivers).
//
//   walk_baseline [TABLE]      (TABLE defaults to FIRMAS.DAT)
//
// It reads the header length and record length from the table's header,
// counts the records from the file size, goes to the first record, then
// "while not at end: count, skip one", asking the file size again whenever
// the cursor passes the stored count (another process may have appended).
// It prints the count and exits 0; 1 when the table cannot be read.
#include <cstdio>

#include "table_cursor.h"

int main(int argc, char** argv) {
  const char* path = argc > 1 ? argv[1] : "FIRMAS.DAT";
  bench::Cursor cursor;
  if (!bench::open_table(path, cursor)) {
    std::fprintf(stderr, "walk_baseline: cannot read the table %s\n", path);
    return 1;
  }
  const std::uint64_t counted = bench::walk(cursor);
  std::printf("%llu\n", static_cast<unsigned long long>(counted));
  return 0;
}
